/*
 * A host in C that leaves with the plug-in still loaded, as many hosts do:
 * it returns from main or calls exit without dlclose, after writing lines to
 * stdout that it never flushed. It must exit with its own status and its
 * own output complete.
 *
 *   r20_c_exit_host PLUGIN SETTINGS_FILE MODE
 *
 * MODE: "connected" (DBSyncXE, then return), "libexit" (DBSyncXE and LibExit,
 * then return), "window" (a modeless report window left open, then return),
 * "exit" (DBSyncXE, then exit()), "thread" (an export from a second thread
 * is refused with R20_ERRO_ESTADO, the same on the first thread runs).
 * Exits with status 7 after printing "linha 1" ... "linha 1000".
 */
#include "r20/r20_rastreabilidade.h"
#include "read_all.h"

#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static R20_Relatorio_fn g_report;
static int g_threadResult = -1;

static void *reportFromAnotherThread(void *unused)
{
    (void)unused;
    g_threadResult = g_report(0, 0);
    return NULL;
}

int main(int argc, char **argv)
{
    void *plugin;
    char *settings;
    const char *mode;
    int i;
    if (argc != 4)
        return 2;
    mode = argv[3];
    settings = readAll(argv[2]);
    plugin = settings ? dlopen(argv[1], RTLD_NOW | RTLD_LOCAL) : NULL;
    if (!plugin)
        return 4;
    g_report = (R20_Relatorio_fn)dlsym(plugin, "Ex_F_RRastreabilidadeSinteseDesossaV6");
    if (((R20_DBSyncXE_fn)dlsym(plugin, "DBSyncXE"))(0, 0, settings) != R20_OK)
        return 5;
    free(settings);
    if (strcmp(mode, "libexit") == 0 && ((R20_LibExit_fn)dlsym(plugin, "LibExit"))() != R20_OK)
        return 5;
    if (strcmp(mode, "window") == 0 && g_report(0, 0) != R20_OK)
        return 5;
    if (strcmp(mode, "thread") == 0) {
        pthread_t other;
        if (pthread_create(&other, NULL, reportFromAnotherThread, NULL) != 0
            || pthread_join(other, NULL) != 0)
            return 6;
        printf(
            "second thread %d: %s\n", g_threadResult, ((R20_UltimoErro_fn)dlsym(plugin, "R20_UltimoErro"))());
        printf("first thread %d\n", g_report(0, 0));
    }
    for (i = 1; i <= 1000; ++i)
        printf("linha %d\n", i);
    if (strcmp(mode, "exit") == 0)
        exit(7);
    return 7;
}
