// What the suite's host does with the plug-in: load it, hand it the connection
// settings, set a company, open the report, shut it down and unload it.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

namespace host {

struct CycleOptions {
    std::string plugin;             // path of the shared library
    std::string settings;           // the settings text (name=value lines)
    std::optional<double> company;  // SetEmpresa after connecting
    bool report = false;            // open the report window
    bool modal = true;
    bool printSession = true;  // print the current company and the server time
    // What the host does once the report export returned, before LibExit: a
    // host with an event loop of its own runs it while modeless windows are open.
    std::function<void()> afterReport;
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
    void check(int result, const char *exportName);
    void *handle_ = nullptr;
    int (*dbSync_)(std::int32_t, std::int32_t, const char *) = nullptr;
    int (*setCompany_)(double) = nullptr;
    int (*report_)(std::int32_t, std::uint8_t) = nullptr;
    int (*libExit_)() = nullptr;
    const char *(*lastError_)() = nullptr;
    int (*currentCompany_)(std::int32_t *) = nullptr;
    int (*serverTime_)(char *, std::int32_t) = nullptr;
};

// One whole life cycle: load, DBSyncXE, SetEmpresa when asked, what the
// options ask, LibExit, unload. Progress goes to out. Throws std::runtime_error.
void runCycle(const CycleOptions &options, std::ostream &out);

// The whole settings file as bytes, read as the plug-in's tools read theirs
// (session::readPrivateFile: no links, owner only, small); throws
// std::runtime_error with a Portuguese message.
std::string readSettingsFile(const std::string &path);

// Resident set size of this process, in KiB (0 where unknown).
long rssKiB();

}  // namespace host
