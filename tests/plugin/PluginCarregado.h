// The plug-in loaded with dlopen, as a host sees it: the exports and nothing else.
#pragma once

#include "r20/r20_rastreabilidade.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>

#ifndef R20_PLUGIN_PATH
#error "R20_PLUGIN_PATH must name the built plug-in"
#endif

class PluginCarregado {
public:
    explicit PluginCarregado(const char *caminho = R20_PLUGIN_PATH)
    {
        handle_ = dlopen(caminho, RTLD_NOW | RTLD_LOCAL);
        if (!handle_)
            throw std::runtime_error(dlerror());
        DBSyncXE = resolve<R20_DBSyncXE_fn>("DBSyncXE");
        SetEmpresa = resolve<R20_SetEmpresa_fn>("SetEmpresa");
        Relatorio = resolve<R20_Relatorio_fn>("Ex_F_RRastreabilidadeSinteseDesossaV6");
        LibExit = resolve<R20_LibExit_fn>("LibExit");
        UltimoErro = resolve<R20_UltimoErro_fn>("R20_UltimoErro");
        EmpresaAtualFn = resolve<R20_EmpresaAtual_fn>("R20_EmpresaAtual");
    }
    ~PluginCarregado() { dlclose(handle_); }

    // An export the shipped library does not have (a test build's own).
    template <class F> F exportDeTeste(const char *nome) { return resolve<F>(nome); }
    PluginCarregado(const PluginCarregado &) = delete;
    PluginCarregado &operator=(const PluginCarregado &) = delete;

    // The current company, or -1 (with a test failure) when the export fails.
    int empresaAtual()
    {
        int32_t empresa = -1;
        const int r = EmpresaAtualFn(&empresa);
        EXPECT_EQ(r, R20_OK) << UltimoErro();
        return r == R20_OK ? empresa : -1;
    }

    R20_DBSyncXE_fn DBSyncXE = nullptr;
    R20_SetEmpresa_fn SetEmpresa = nullptr;
    R20_Relatorio_fn Relatorio = nullptr;
    R20_LibExit_fn LibExit = nullptr;
    R20_UltimoErro_fn UltimoErro = nullptr;
    R20_EmpresaAtual_fn EmpresaAtualFn = nullptr;

private:
    template <class F> F resolve(const char *nome)
    {
        void *s = dlsym(handle_, nome);
        if (!s)
            throw std::runtime_error(std::string("missing export ") + nome);
        return reinterpret_cast<F>(s);
    }
    void *handle_ = nullptr;
};
