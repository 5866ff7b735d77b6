#include "plugin_host.h"

#include "r20/r20_rastreabilidade.h"

#include "session/PrivateFile.h"

#include <dlfcn.h>

#include <fstream>
#include <ostream>
#include <stdexcept>
#include <unistd.h>

namespace host {

namespace {

template <class F> F resolve(void *handle, const char *name, bool required = true)
{
    dlerror();
    void *symbol = dlsym(handle, name);
    if (!symbol && required) {
        const char *error = dlerror();
        throw std::runtime_error(std::string("export ausente no plug-in: ") + name
            + (error ? std::string(" (") + error + ")" : ""));
    }
    return reinterpret_cast<F>(symbol);
}

}  // namespace

Plugin::Plugin(const std::string &path)
{
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char *error = dlerror();
        throw std::runtime_error(
            std::string("não foi possível carregar o plug-in: ") + (error ? error : path));
    }
    try {
        dbSync_ = resolve<R20_DBSyncXE_fn>(handle_, "DBSyncXE");
        setCompany_ = resolve<R20_SetEmpresa_fn>(handle_, "SetEmpresa");
        report_ = resolve<R20_Relatorio_fn>(handle_, "Ex_F_RRastreabilidadeSinteseDesossaV6");
        libExit_ = resolve<R20_LibExit_fn>(handle_, "LibExit");
        lastError_ = resolve<R20_UltimoErro_fn>(handle_, "R20_UltimoErro", false);
        currentCompany_ = resolve<R20_EmpresaAtual_fn>(handle_, "R20_EmpresaAtual", false);
        serverTime_ = resolve<R20_DataHoraServidor_fn>(handle_, "R20_DataHoraServidor", false);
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

void Plugin::check(int result, const char *exportName)
{
    if (result == R20_OK)
        return;
    std::string message = lastError_ ? lastError_() : "";
    if (message.empty())
        message = "código " + std::to_string(result);
    throw std::runtime_error(std::string(exportName) + ": " + message);
}

void Plugin::DBSyncXE(const std::string &settings)
{
    check(dbSync_(0, 0, settings.c_str()), "DBSyncXE");
}
void Plugin::SetEmpresa(double company)
{
    check(setCompany_(company), "SetEmpresa");
}
void Plugin::Relatorio(bool modal)
{
    check(report_(0, modal ? 1 : 0), "Ex_F_RRastreabilidadeSinteseDesossaV6");
}
void Plugin::LibExit()
{
    check(libExit_(), "LibExit");
}

std::int32_t Plugin::EmpresaAtual()
{
    if (!currentCompany_)
        throw std::runtime_error("o plug-in não informa a empresa atual");
    std::int32_t company = 0;
    check(currentCompany_(&company), "R20_EmpresaAtual");
    return company;
}

std::string Plugin::DataHoraServidor()
{
    if (!serverTime_)
        throw std::runtime_error("o plug-in não informa a data/hora do servidor");
    char buffer[64] = {};
    check(serverTime_(buffer, sizeof buffer), "R20_DataHoraServidor");
    return buffer;
}

void runCycle(const CycleOptions &options, std::ostream &out)
{
    Plugin plugin(options.plugin);
    try {
        plugin.DBSyncXE(options.settings);
        if (options.company)
            plugin.SetEmpresa(*options.company);
        if (options.printSession) {
            out << "Empresa atual: " << plugin.EmpresaAtual() << '\n';
            out << "Data/hora do servidor: " << plugin.DataHoraServidor() << '\n';
        }
        if (options.report) {
            plugin.Relatorio(options.modal);
            if (options.afterReport)
                options.afterReport();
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

std::string readSettingsFile(const std::string &path)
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
    long total = 0, resident = 0;
    if (!(statm >> total >> resident))
        return 0;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace host
