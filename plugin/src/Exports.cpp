// The C boundary with the host. No exception crosses it: every export turns a
// failure into a result code and keeps its message for R20_UltimoErro. And
// no export changes the host: its C locale is the same after each call, and
// nothing of the process (environment, umask, exit handlers that touch the
// library) is left changed.

#include "r20/r20_rastreabilidade.h"

#include "CLocaleGuard.h"
#include "Library.h"
#include "LibraryApplication.h"

#include "session/Failure.h"
#include "session/RotinasBanco.h"
#include "session/U_Global_Library.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <thread>

#define R20_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The library's state between its start and LibExit. Once started, the
// library is pinned in memory (dlclose never unmaps it), so this state lives
// for the rest of the process and a later load finds it. It is made on the
// heap and never destroyed: nothing of the library runs at the process's
// exit, when Qt's own globals are already gone, and an export that a host
// calls from its own exit handler finds the state intact.
enum class Phase { Unstarted, Running, StartFailed, ShutDown };

struct State {
    Library *library = nullptr;  // owned; deleted by LibExit only
    Phase phase = Phase::Unstarted;
    std::string startUpError;
    // The last failure's message; written and read by the owning thread only.
    std::string lastError;
};

State &state()
{
    static State *const s = new State;
    return *s;
}

// The thread that owns the library's Qt objects: the first to call, until
// LibExit gives the library up.
std::atomic<std::thread::id> g_owner{};
// Set by the process's exit, once exit handlers registered after the
// library's start (Qt's own global objects among them) have run.
std::atomic<bool> g_exiting{false};
// Whether this thread's last call was refused for being the wrong thread.
// Trivially destructible: nothing runs for it when a thread or the process ends.
thread_local bool t_refusedHere = false;

constexpr char kWrongThread[]
    = "A biblioteca só pode ser chamada pela thread que a iniciou (a de interface do hospedeiro).";
constexpr char kExiting[] = "O processo está terminando: a biblioteca não atende mais chamadas.";

extern "C" void noteProcessExit()
{
    g_exiting.store(true);
}

int fail(int code, std::string message)
{
    state().lastError = std::move(message);
    return code;
}

// Library start-up runs on the first call into the library: an ELF
// constructor would run before the static initializers of the libraries linked
// into the plug-in, and start-up uses them. Nothing of the library can be seen
// by the host before its first call, so the order of events is the same.
void start(State &s)
{
    // Pinned before anything is registered with the process: the code of the
    // library's objects and handlers stays mapped whatever the host unloads.
    keepLoaded(reinterpret_cast<const void *>(&noteProcessExit));
    // Registered once, after the host's exit handlers of that time: at exit,
    // an export the host calls from one of them learns that Qt is gone.
    static const bool exitNoted = std::atexit(noteProcessExit) == 0;
    (void)exitNoted;
    try {
        s.library = new Library();
        s.phase = Phase::Running;
    } catch (const std::exception &e) {
        s.startUpError = e.what();
        s.phase = Phase::StartFailed;
    } catch (...) {
        s.startUpError = "erro desconhecido";
        s.phase = Phase::StartFailed;
    }
}

Library &library()
{
    State &s = state();
    if (s.phase == Phase::Unstarted)
        start(s);
    switch (s.phase) {
    case Phase::Running:
        return *s.library;
    case Phase::ShutDown:
        throw StateError("A biblioteca já foi encerrada (LibExit); só resta descarregá-la.");
    case Phase::StartFailed:
    case Phase::Unstarted:
        break;
    }
    throw StateError(s.startUpError.empty() ? std::string("A biblioteca não foi iniciada.")
                                            : "A biblioteca não pôde ser iniciada: " + s.startUpError);
}

// Each kind of failure has its code (session/Failure.h tells the kinds);
// calls out of order and a host without a display have codes of their own.
int failureCode(session::FailureKind kind)
{
    switch (kind) {
    case session::FailureKind::Input:
        return R20_ERRO_ENTRADA;
    case session::FailureKind::Database:
        return R20_ERRO_BANCO;
    case session::FailureKind::Output:
        return R20_ERRO_SAIDA;
    case session::FailureKind::Internal:
        break;
    }
    return R20_ERRO_BIBLIOTECA;
}

// Whether the calling thread owns the library, claiming it when nobody does.
bool callerOwnsLibrary()
{
    const std::thread::id self = std::this_thread::get_id();
    std::thread::id current{};
    return g_owner.compare_exchange_strong(current, self) || current == self;
}

template <class Action> int guarded(Action &&action) noexcept
{
    // The library's Qt objects belong to the thread that started it. A call
    // from another one is refused without touching anything shared.
    t_refusedHere = !callerOwnsLibrary();
    if (t_refusedHere)
        return R20_ERRO_ESTADO;
    if (g_exiting.load())
        return fail(R20_ERRO_ESTADO, kExiting);
    const CLocaleGuard hostLocale;
    state().lastError.clear();
    try {
        action();
        return R20_OK;
    } catch (const StateError &e) {
        return fail(R20_ERRO_ESTADO, e.what());
    } catch (const NoDisplayError &e) {
        return fail(R20_ERRO_BIBLIOTECA, e.what());
    } catch (...) {
        const session::Failure failure = session::classifyFailure(std::current_exception());
        return fail(failureCode(failure.kind), failure.message.toStdString());
    }
}

}  // namespace

R20_EXPORT int DBSyncXE(int32_t, int32_t, const char *settings)
{
    return guarded([&] {
        // The library stays mapped after dlclose, so a host that loads it
        // again after LibExit finds it shut down. DBSyncXE is the first call
        // of a new load: it starts the library afresh.
        State &s = state();
        if (s.phase == Phase::ShutDown)
            s.phase = Phase::Unstarted;
        library().DBSyncXE(settings);
    });
}

R20_EXPORT int SetEmpresa(double company)
{
    return guarded([&] { library().SetEmpresa(company); });
}

R20_EXPORT int Ex_F_RRastreabilidadeSinteseDesossaV6(int32_t, uint8_t modal)
{
    return guarded([&] { library().AbreRelatorio(modal != 0); });
}

R20_EXPORT int LibExit(void)
{
    // Called from an exit handler of the host after Qt's globals went: the
    // process ends with the library as it stands; tearing it down would
    // touch what is gone.
    if (g_exiting.load())
        return R20_OK;
    const int result = guarded([&] {
        State &s = state();
        library().LibExit();
        Library *const ending = s.library;
        s.library = nullptr;
        s.phase = Phase::ShutDown;
        delete ending;
    });
    // With the library shut down, any thread may start it again.
    if (result == R20_OK)
        g_owner.store(std::thread::id{});
    return result;
}

R20_EXPORT const char *R20_UltimoErro(void)
{
    if (t_refusedHere)
        return kWrongThread;
    if (g_owner.load() != std::this_thread::get_id())
        return "";
    return state().lastError.c_str();
}

R20_EXPORT int R20_EmpresaAtual(int32_t *company)
{
    return guarded([&] {
        const std::int32_t value = EmpresaAtual(library().connectedDataModule().DBXConnection);
        if (company)
            *company = value;
    });
}

R20_EXPORT int R20_DataHoraServidor(char *buffer, int32_t size)
{
    return guarded([&] {
        const double day = DataHoraServidor(library().connectedDataModule().DBXConnection);
        const QByteArray text = DeDiaData(day).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")).toUtf8();
        if (buffer && size > 0) {
            const auto n = std::min<qsizetype>(text.size(), size - 1);
            std::memcpy(buffer, text.constData(), size_t(n));
            buffer[n] = '\0';
        }
    });
}
