// The C boundary with the host. No exception crosses it: every export turns a
// failure into a result code and keeps its message for R20_UltimoErro. And
// no export changes the host: its C locale is the same after each call.

#include "r20/r20_rastreabilidade.h"

#include "CLocaleGuard.h"
#include "Library.h"

#include "session/Failure.h"
#include "session/RotinasBanco.h"
#include "session/U_Global_Library.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstring>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <thread>

#define R20_EXPORT extern "C" __attribute__((visibility("default")))

extern "C" int __cxa_atexit(void (*)(void *), void *, void *);

namespace {

// Whether the process is exiting rather than unloading the library. At exit
// the process's exit handlers take Qt's global objects away before the
// library's own objects go: tearing the library's windows and application
// down after them crashes the host and loses its unflushed output. An exit
// handler of the process (the library's own would run at dlclose too) marks
// the exit by taking a variable out of the environment: unsetenv lives in
// the C library, which stays loaded when this library goes. Each load
// registers it again, after the load's own static objects, so at exit it
// runs before their destructors.
const char kLoadedMark[] = "R20_RASTREABILIDADE_CARREGADA";
const char kMarkName[] = "R20_RASTREABILIDADE_MARCA";

void watchForExit()
{
    ::setenv(kLoadedMark, "1", 1);
    // The handler's argument, the name, must outlive this library's mapping:
    // the C library keeps every value a variable was given, so the name
    // travels as the value of a second variable.
    ::setenv(kMarkName, kLoadedMark, 1);
    using Handler = void (*)(void *);
    __cxa_atexit(reinterpret_cast<Handler>(reinterpret_cast<void (*)()>(&::unsetenv)), std::getenv(kMarkName),
        nullptr);
}

bool processIsExiting()
{
    return std::getenv(kLoadedMark) == nullptr;
}

// What the process's exit leaves in place, still referenced.
Library *g_leftAtExit = nullptr;

// Unloading destroys what LibExit left: report windows, or everything when
// the host never called LibExit. At the process's exit nothing is given back:
// the host exits with its own status and flushes its own output.
struct LibraryTeardown {
    void operator()(Library *library) const noexcept
    {
        if (processIsExiting()) {
            g_leftAtExit = library;
            return;
        }
        const CLocaleGuard hostLocale;
        delete library;
    }
};

// The one owner of the library object.
std::unique_ptr<Library, LibraryTeardown> g_library;
std::string g_startUpError;
bool g_started = false;
std::string g_lastError;
std::thread::id g_thread;

int fail(int code, const QString &message)
{
    g_lastError = message.toStdString();
    return code;
}

// Library start-up runs once, on the first call into the library: an ELF
// constructor would run before the static initializers of the libraries linked
// into the plug-in, and start-up uses them. Nothing of the library can be seen
// by the host before its first call, so the order of events is the same.
Library &library()
{
    if (!g_library && !g_started) {
        g_started = true;
        g_thread = std::this_thread::get_id();
        try {
            watchForExit();
            g_library.reset(new Library());
        } catch (const std::exception &e) {
            g_startUpError = e.what();
        } catch (...) {
            g_startUpError = "erro desconhecido";
        }
    }
    if (!g_library) {
        throw StateError(g_startUpError.empty() ? std::string("A biblioteca não foi iniciada.")
                                                : "A biblioteca não pôde ser iniciada: " + g_startUpError);
    }
    return *g_library;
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

template <class Action> int guarded(Action &&action) noexcept
{
    // The library's Qt objects belong to the thread that started it.
    if (g_started && std::this_thread::get_id() != g_thread)
        return fail(R20_ERRO_ESTADO,
            QStringLiteral("A biblioteca só pode ser chamada pela thread que a iniciou (a de interface do "
                           "hospedeiro)."));
    const CLocaleGuard hostLocale;
    g_lastError.clear();
    try {
        action();
        return R20_OK;
    } catch (const StateError &e) {
        return fail(R20_ERRO_ESTADO, QString::fromUtf8(e.what()));
    } catch (const NoDisplayError &e) {
        return fail(R20_ERRO_BIBLIOTECA, QString::fromUtf8(e.what()));
    } catch (...) {
        const session::Failure failure = session::classifyFailure(std::current_exception());
        return fail(failureCode(failure.kind), failure.message);
    }
}

__attribute__((destructor)) void unloadLibrary()
{
    g_library.reset();
}

}  // namespace

R20_EXPORT int DBSyncXE(int32_t, int32_t, const char *settings)
{
    return guarded([&] {
        // The loader may keep the library mapped after dlclose (it does so
        // while any thread_local object of the library awaits destruction);
        // then a host that loads it again finds it shut down. DBSyncXE is the
        // first call of a new load, so it starts the library afresh.
        if (g_library && g_library->isShutDown()) {
            g_library.reset();
            g_started = false;
        }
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
    return guarded([&] { library().LibExit(); });
}

R20_EXPORT const char *R20_UltimoErro(void)
{
    return g_lastError.c_str();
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
