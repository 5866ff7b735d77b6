// What the suite's host does with the plug-in: load it, hand it the connection
// settings, set a company, open the report, shut it down and unload it.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

namespace host {

struct Opcoes {
    std::string plugin;             // path of the shared library
    std::string configuracao;       // the settings text (name=value lines)
    std::optional<double> empresa;  // SetEmpresa after connecting
    bool relatorio = false;         // open the report window
    bool modal = true;
    bool informarSessao = true;  // print the current company and the server time
    // What the host does once the report export returned, before LibExit: a
    // host with an event loop of its own runs it while modeless windows are open.
    std::function<void()> aposRelatorio;
};

// The loaded plug-in with its exports resolved. Unloads in the destructor.
class Plugin {
public:
    // Throws std::runtime_error with dlerror's text when loading or resolving fails.
    explicit Plugin(const std::string &path);
    ~Plugin();
    Plugin(const Plugin &) = delete;
    Plugin &operator=(const Plugin &) = delete;

    // Each throws std::runtime_error with the library's message when the export fails.
    void DBSyncXE(const std::string &settings);
    void SetEmpresa(double company);
    void Relatorio(bool modal);
    void LibExit();
    std::int32_t EmpresaAtual();
    std::string DataHoraServidor();

private:
    void verifica(int resultado, const char *exportacao);
    void *handle_ = nullptr;
    int (*dbSync_)(std::int32_t, std::int32_t, const char *) = nullptr;
    int (*setEmpresa_)(double) = nullptr;
    int (*relatorio_)(std::int32_t, std::uint8_t) = nullptr;
    int (*libExit_)() = nullptr;
    const char *(*ultimoErro_)() = nullptr;
    int (*empresaAtual_)(std::int32_t *) = nullptr;
    int (*dataHora_)(char *, std::int32_t) = nullptr;
};

// One whole life cycle: load, DBSyncXE, SetEmpresa when asked, what the
// options ask, LibExit, unload. Progress goes to out. Throws std::runtime_error.
void executaCiclo(const Opcoes &opcoes, std::ostream &out);

// The whole settings file as bytes, read as the plug-in's tools read theirs
// (session::readPrivateFile: no links, owner only, small); throws
// std::runtime_error with a Portuguese message.
std::string leArquivo(const std::string &path);

// Resident set size of this process, in KiB (0 where unknown).
long rssKiB();

}  // namespace host
