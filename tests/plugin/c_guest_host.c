/*
 * A host in C that checks what the plug-in leaves of its process: things the
 * host owns and the library must not change.
 *
 *   r20_c_guest_host PLUGIN SETTINGS_FILE MODE
 *
 * MODE:
 *   "sqlite"       the host uses SQLite itself, its first call after loading
 *                  and using the plug-in: its memory accounting counts and a
 *                  2 MiB hard heap limit stops a 5 MiB row.
 *   "atexit"       an exit handler registered before the first export calls
 *                  LibExit and dlclose; the host prints 1000 lines it never
 *                  flushed and returns 0.
 *   "cycles"       loads, connects and unloads 3 times.
 *   "environment"  the environment is byte-identical before and after each
 *                  export and dlclose, and a child started after an export
 *                  sees no variable the host did not have.
 * Prints what it found; exits 0 when everything held.
 */
#include "r20/r20_rastreabilidade.h"
#include "read_all.h"

#include <dlfcn.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

static const char *g_pluginPath;
static char *g_settings;
static void *g_plugin;

static void *resolve(const char *name)
{
    return dlsym(g_plugin, name);
}

static int load(void)
{
    g_plugin = dlopen(g_pluginPath, RTLD_NOW | RTLD_LOCAL);
    if (!g_plugin)
        printf("dlopen failed: %s\n", dlerror());
    return g_plugin != NULL;
}

static int call(const char *name, int result)
{
    printf("%s %d %s\n", name, result, ((R20_UltimoErro_fn)resolve("R20_UltimoErro"))());
    return result == R20_OK;
}

static int connect(void)
{
    return call("DBSyncXE", ((R20_DBSyncXE_fn)resolve("DBSyncXE"))(0, 0, g_settings));
}

static int libExit(void)
{
    return call("LibExit", ((R20_LibExit_fn)resolve("LibExit"))());
}

static int sqliteMode(void)
{
    sqlite3 *db = NULL;
    int rc;
    int ok = load() && connect() && libExit();
    dlclose(g_plugin);
    sqlite3_hard_heap_limit64(2 * 1024 * 1024);
    if (sqlite3_open(":memory:", &db) != SQLITE_OK)
        return 1;
    if (sqlite3_memory_used() <= 0) {
        printf("memory accounting lost: sqlite3_memory_used() = %lld\n", (long long)sqlite3_memory_used());
        ok = 0;
    }
    sqlite3_exec(db, "CREATE TABLE t(b)", NULL, NULL, NULL);
    rc = sqlite3_exec(db, "INSERT INTO t VALUES (randomblob(5 * 1024 * 1024))", NULL, NULL, NULL);
    if (rc != SQLITE_NOMEM) {
        printf("heap limit lost: a 5 MiB row under a 2 MiB limit gave %d\n", rc);
        ok = 0;
    }
    sqlite3_close(db);
    return ok ? 0 : 1;
}

static void leaveAtExit(void)
{
    /* Runs after every exit handler registered later, the plug-in's and Qt's included. */
    libExit();
    dlclose(g_plugin);
    printf("handler done\n");
}

static int atexitMode(void)
{
    int i;
    atexit(leaveAtExit);
    if (!load() || !connect())
        return 1;
    for (i = 1; i <= 1000; ++i)
        printf("linha %d\n", i);
    return 0;
}

static int cyclesMode(void)
{
    int cycle, ok = 1;
    for (cycle = 1; cycle <= 3; ++cycle) {
        printf("cycle %d\n", cycle);
        if (!load())
            return 1;
        ok = connect() && ok;
        ok = libExit() && ok;
        dlclose(g_plugin);
    }
    return ok ? 0 : 1;
}

/* The whole environment as one text, entries in order, each ended by a zero byte. */
static char *environmentText(size_t *size)
{
    size_t total = 0, at = 0;
    char **e;
    char *text;
    for (e = environ; *e; ++e)
        total += strlen(*e) + 1;
    text = malloc(total + 1);
    for (e = environ; text && *e; ++e) {
        memcpy(text + at, *e, strlen(*e) + 1);
        at += strlen(*e) + 1;
    }
    *size = total;
    return text;
}

static char *g_before;
static size_t g_beforeSize;

static int sameEnvironment(const char *after)
{
    size_t size;
    char *now = environmentText(&size);
    const int same = now && size == g_beforeSize && memcmp(now, g_before, size) == 0;
    if (!same)
        printf("environment changed after %s\n", after);
    free(now);
    return same;
}

/* The environment a child process sees, as environmentText gives it (env -0 prints it). */
static char *childEnvironment(size_t *size)
{
    int fds[2];
    pid_t pid;
    size_t at = 0, capacity = 65536;
    ssize_t got;
    int status = 0;
    char *text = malloc(capacity);
    if (!text || pipe(fds) != 0)
        return NULL;
    pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        execl("/usr/bin/env", "env", "-0", (char *)NULL);
        _exit(127);
    }
    close(fds[1]);
    while ((got = read(fds[0], text + at, capacity - at)) > 0) {
        at += (size_t)got;
        if (at == capacity)
            text = realloc(text, capacity *= 2);
    }
    close(fds[0]);
    waitpid(pid, &status, 0);
    *size = at;
    return text;
}

/* Each variable a child sees that the host did not have before its first export. */
static int childSeesNothingNew(const char *after)
{
    size_t size;
    int clean = 1;
    char *seen = childEnvironment(&size);
    const char *entry;
    if (!seen)
        return 0;
    for (entry = seen; entry < seen + size; entry += strlen(entry) + 1) {
        const char *at = g_before;
        while (at < g_before + g_beforeSize && strcmp(at, entry) != 0)
            at += strlen(at) + 1;
        if (at >= g_before + g_beforeSize) {
            printf("a child started after %s sees %.*s\n", after, (int)strcspn(entry, "="), entry);
            clean = 0;
        }
    }
    free(seen);
    return clean;
}

static int environmentMode(void)
{
    int32_t company = 0;
    int ok;
    g_before = environmentText(&g_beforeSize);
    ok = load() && sameEnvironment("dlopen");
    ok = ok && connect() && sameEnvironment("DBSyncXE") && childSeesNothingNew("DBSyncXE");
    ok = ok && call("SetEmpresa", ((R20_SetEmpresa_fn)resolve("SetEmpresa"))(2.0))
        && sameEnvironment("SetEmpresa");
    ok = ok && call("R20_EmpresaAtual", ((R20_EmpresaAtual_fn)resolve("R20_EmpresaAtual"))(&company))
        && sameEnvironment("R20_EmpresaAtual");
    if (ok) {
        /* Without a display the window is refused; either way nothing may change. */
        call("Ex_F_RRastreabilidadeSinteseDesossaV6",
            ((R20_Relatorio_fn)resolve("Ex_F_RRastreabilidadeSinteseDesossaV6"))(0, 0));
        ok = sameEnvironment("Ex_F_RRastreabilidadeSinteseDesossaV6");
    }
    ok = ok && libExit() && sameEnvironment("LibExit");
    if (g_plugin)
        dlclose(g_plugin);
    ok = ok && sameEnvironment("dlclose") && childSeesNothingNew("dlclose");
    free(g_before);
    return ok ? 0 : 1;
}

int main(int argc, char **argv)
{
    int result = 2;
    if (argc != 4)
        return 2;
    g_pluginPath = argv[1];
    g_settings = readAll(argv[2]);
    if (!g_settings)
        return 2;
    if (strcmp(argv[3], "sqlite") == 0)
        result = sqliteMode();
    else if (strcmp(argv[3], "atexit") == 0)
        result = atexitMode();
    else if (strcmp(argv[3], "cycles") == 0)
        result = cyclesMode();
    else if (strcmp(argv[3], "environment") == 0)
        result = environmentMode();
    if (strcmp(argv[3], "atexit") != 0)
        free(g_settings);
    return result;
}
