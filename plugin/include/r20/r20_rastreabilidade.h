/*
 * r20_rastreabilidade: the report plug-in "R20 - Rastreabilidade - Sintese de
 * Produção (Desossa)", as a host loads it with dlopen.
 *
 * Calling convention: every function uses the platform's C calling convention
 * (on x86-64 Linux, the System V ABI: arguments in registers, the caller
 * cleans up). Names are exported unmangled.
 *
 * Order of calls, all on the host's user-interface thread:
 *   dlopen; DBSyncXE; then SetEmpresa and Ex_F_RRastreabilidadeSinteseDesossaV6
 *   as often as needed; LibExit; dlclose.
 * The first call into the loaded library (normally DBSyncXE) runs the
 * library start-up, after every static initializer of the library: the Qt
 * application is made ready (a Qt host's QApplication is used; a host without
 * one gets one, owned by the library until it is unloaded), the session data
 * module and the two search dialogs are created and the short date format is
 * set to day/month/year. Nothing touches the database before DBSyncXE.
 * Once started, the library stays loaded for the rest of the process, and so
 * do Qt's own libraries (Qt cannot be unloaded and loaded again): dlclose
 * leaves them mapped. LibExit does the whole teardown; a later load after
 * LibExit starts afresh at its DBSyncXE.
 *
 * Errors: no C++ exception ever leaves these functions. Each export returns
 * R20_OK or an error code telling the kind of failure, and the message of the
 * last failure (the database's own message for database errors, in UTF-8)
 * can be read with
 * R20_UltimoErro until the next export call. It is the text of the error box
 * that the user should see; the library shows no error box itself, so the host
 * decides how to show it (r20-host prints it, or shows it in a message box
 * when running a window). A host that ignores the result loses nothing else:
 * the library stays in a usable state after every failure.
 *
 * Secrets: the settings text holds the database password; the library never
 * writes it to a log or to an error message.
 *
 * The host is left as it was: no export aborts the process (a host without a
 * display can call every export; the report export then fails with
 * R20_ERRO_BIBLIOTECA and says so), none blocks on a file, and the C locale
 * (setlocale) is the same after every export, and after dlclose, as before it.
 * No export sets, removes or leaves an environment variable, changes the
 * umask or configures SQLite for the process; nothing of the library runs at
 * the process's exit. A host may call LibExit and dlclose from its own exit
 * handler: once Qt's global objects are gone, LibExit returns R20_OK and
 * leaves everything in place for the process to end.
 */
#ifndef R20_RASTREABILIDADE_H
#define R20_RASTREABILIDADE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    R20_OK = 0,
    /* The database rejected something (the message is the database's, with its ORA code). */
    R20_ERRO_BANCO = 1,
    /* A fault of the library itself, or no display for a window. */
    R20_ERRO_BIBLIOTECA = 2,
    /* Called out of order: before start-up, before DBSyncXE, after LibExit, or start-up failed. */
    R20_ERRO_ESTADO = 3,
    /* Reserved: no longer returned; the number stays taken so that hosts built against an
       older header read every other code as before. */
    R20_ERRO_INDISPONIVEL = 4,
    /* Input refused: the settings text, a company code, the deployment settings. */
    R20_ERRO_ENTRADA = 5,
    /* The report could not be written: a file or a printer refused it. */
    R20_ERRO_SAIDA = 6
};

/*
 * Connection settings: settings is a zero-terminated 8-bit text in the
 * system's code page, of name=value lines separated by CR, LF or CR LF.
 * Names ("SERVER NAME", "USER NAME", "PASSWORD", "DEFAULT COMPANY") are
 * compared without regard to case; the name is everything before the first
 * "=", nothing is trimmed, the first occurrence counts, an absent key is
 * empty. The connection is then opened, which prepares the session (role,
 * national-language settings, default company).
 * Called again while connected, the session is closed and a new one opened
 * with the new settings (the company goes back to the default one, staged
 * lists are dropped). On failure the connection is left closed.
 * unused1 and unused2 are ignored.
 */
int DBSyncXE(int32_t unused1, int32_t unused2, const char *settings);

/* Makes company current for the rest of the session (opening the connection
 * first if it is closed). A session opened later starts again with the
 * default company. NaN, infinity and codes outside 32 bits: R20_ERRO_ENTRADA;
 * before any DBSyncXE: R20_ERRO_ESTADO. */
int SetEmpresa(double company);

/* Opens the report window; modal nonzero shows it modally and returns when it
 * is closed, after checking that the server's clock and the local one agree
 * within 3 hours. */
int Ex_F_RRastreabilidadeSinteseDesossaV6(int32_t unused, uint8_t modal);

/* Destroys the search dialogs and then the session data module (closing the
 * connection), then report windows still open, the library's hidden owner
 * window and the Qt application the library made (a host's application is
 * left alone). Only dlclose should follow. Other exports called after LibExit
 * fail with R20_ERRO_ESTADO, except DBSyncXE: the library stays mapped across
 * dlclose/dlopen, and DBSyncXE, the first call of a new load, starts it
 * afresh. */
int LibExit(void);

/* The message of the calling thread's last failed export, UTF-8, or "" when
 * that call succeeded. Valid until the thread's next call into the library.
 * A call refused for coming from a thread other than the one that started the
 * library leaves the starting thread's message untouched. */
const char *R20_UltimoErro(void);

/* Diagnostics for hosts and tests: the session's current company, and the
 * server's date and time as "dd/mm/yyyy hh:mm:ss" written into buffer
 * (zero-terminated, truncated to size). Both open the connection when closed. */
int R20_EmpresaAtual(int32_t *company);
int R20_DataHoraServidor(char *buffer, int32_t size);

/* Function pointer types for dlsym. */
typedef int (*R20_DBSyncXE_fn)(int32_t, int32_t, const char *);
typedef int (*R20_SetEmpresa_fn)(double);
typedef int (*R20_Relatorio_fn)(int32_t, uint8_t);
typedef int (*R20_LibExit_fn)(void);
typedef const char *(*R20_UltimoErro_fn)(void);
typedef int (*R20_EmpresaAtual_fn)(int32_t *);
typedef int (*R20_DataHoraServidor_fn)(char *, int32_t);

#ifdef __cplusplus
}
#endif

#endif /* R20_RASTREABILIDADE_H */
