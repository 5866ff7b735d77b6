#include "Hospedeiro.h"

#include "r20/r20_rastreabilidade.h"

#include "session/PrivateFile.h"

#include <dlfcn.h>

#include <fstream>
#include <ostream>
#include <stdexcept>
#include <unistd.h>

namespace host {

namespace {

template <class F> F resolve(void *handle, const char *nome, bool obrigatorio = true)
{
    dlerror();
    void *simbolo = dlsym(handle, nome);
    if (!simbolo && obrigatorio) {
        const char *erro = dlerror();
        throw std::runtime_error(
            std::string("export ausente no plug-in: ") + nome + (erro ? std::string(" (") + erro + ")" : ""));
    }
    return reinterpret_cast<F>(simbolo);
}

}  // namespace

Plugin::Plugin(const std::string &path)
{
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char *erro = dlerror();
        throw std::runtime_error(std::string("não foi possível carregar o plug-in: ") + (erro ? erro : path));
    }
    try {
        dbSync_ = resolve<R20_DBSyncXE_fn>(handle_, "DBSyncXE");
        setEmpresa_ = resolve<R20_SetEmpresa_fn>(handle_, "SetEmpresa");
        relatorio_ = resolve<R20_Relatorio_fn>(handle_, "Ex_F_RRastreabilidadeSinteseDesossaV6");
        libExit_ = resolve<R20_LibExit_fn>(handle_, "LibExit");
        ultimoErro_ = resolve<R20_UltimoErro_fn>(handle_, "R20_UltimoErro", false);
        empresaAtual_ = resolve<R20_EmpresaAtual_fn>(handle_, "R20_EmpresaAtual", false);
        dataHora_ = resolve<R20_DataHoraServidor_fn>(handle_, "R20_DataHoraServidor", false);
    } catch (...) {
        dlclose(handle_);
        throw;
    }
}

Plugin::~Plugin()
{
    if (handle_)
        dlclose(handle_);
}

void Plugin::verifica(int resultado, const char *exportacao)
{
    if (resultado == R20_OK)
        return;
    std::string mensagem = ultimoErro_ ? ultimoErro_() : "";
    if (mensagem.empty())
        mensagem = "código " + std::to_string(resultado);
    throw std::runtime_error(std::string(exportacao) + ": " + mensagem);
}

void Plugin::DBSyncXE(const std::string &settings)
{
    verifica(dbSync_(0, 0, settings.c_str()), "DBSyncXE");
}
void Plugin::SetEmpresa(double company)
{
    verifica(setEmpresa_(company), "SetEmpresa");
}
void Plugin::Relatorio(bool modal)
{
    verifica(relatorio_(0, modal ? 1 : 0), "Ex_F_RRastreabilidadeSinteseDesossaV6");
}
void Plugin::LibExit()
{
    verifica(libExit_(), "LibExit");
}

std::int32_t Plugin::EmpresaAtual()
{
    if (!empresaAtual_)
        throw std::runtime_error("o plug-in não informa a empresa atual");
    std::int32_t empresa = 0;
    verifica(empresaAtual_(&empresa), "R20_EmpresaAtual");
    return empresa;
}

std::string Plugin::DataHoraServidor()
{
    if (!dataHora_)
        throw std::runtime_error("o plug-in não informa a data/hora do servidor");
    char buffer[64] = {};
    verifica(dataHora_(buffer, sizeof buffer), "R20_DataHoraServidor");
    return buffer;
}

void executaCiclo(const Opcoes &opcoes, std::ostream &out)
{
    Plugin plugin(opcoes.plugin);
    try {
        plugin.DBSyncXE(opcoes.configuracao);
        if (opcoes.empresa)
            plugin.SetEmpresa(*opcoes.empresa);
        if (opcoes.informarSessao) {
            out << "Empresa atual: " << plugin.EmpresaAtual() << '\n';
            out << "Data/hora do servidor: " << plugin.DataHoraServidor() << '\n';
        }
        if (opcoes.relatorio) {
            plugin.Relatorio(opcoes.modal);
            if (opcoes.aposRelatorio)
                opcoes.aposRelatorio();
        }
    } catch (...) {
        // The library must still be shut down before it is unloaded.
        try {
            plugin.LibExit();
        } catch (...) {}
        throw;
    }
    plugin.LibExit();
}

std::string leArquivo(const std::string &path)
{
    try {
        return session::readPrivateFile(QString::fromLocal8Bit(path)).toStdString();
    } catch (const std::exception &e) {
        throw std::runtime_error(e.what());
    }
}

long rssKiB()
{
    std::ifstream statm("/proc/self/statm");
    long total = 0, residente = 0;
    if (!(statm >> total >> residente))
        return 0;
    return residente * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace host
