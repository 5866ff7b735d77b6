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
 * "exit" (DBSyncXE, then exit()), "thread" (exports from a second thread,
 * while the first one calls its own, are refused with R20_ERRO_ESTADO and
 * their message; the first thread's calls run and keep their own message).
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
static R20_UltimoErro_fn g_lastError;
static int g_threadResult = -1;
static char g_threadMessage[256];

/* Calls from a second thread while the first one works: each is refused, and
 * the refusal's message is the second thread's own. */
static void *reportFromAnotherThread(void *unused)
{
    int i;
    (void)unused;
    for (i = 0; i < 50; ++i)
        g_threadResult = g_report(0, 0);
    snprintf(g_threadMessage, sizeof g_threadMessage, "%s", g_lastError());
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
    g_lastError = (R20_UltimoErro_fn)dlsym(plugin, "R20_UltimoErro");
    if (((R20_DBSyncXE_fn)dlsym(plugin, "DBSyncXE"))(0, 0, settings) != R20_OK)
        return 5;
    free(settings);
    if (strcmp(mode, "libexit") == 0 && ((R20_LibExit_fn)dlsym(plugin, "LibExit"))() != R20_OK)
        return 5;
    if (strcmp(mode, "window") == 0 && g_report(0, 0) != R20_OK)
        return 5;
    if (strcmp(mode, "thread") == 0) {
        pthread_t other;
        R20_SetEmpresa_fn setCompany = (R20_SetEmpresa_fn)dlsym(plugin, "SetEmpresa");
        int firstResult = R20_OK;
        char firstMessage[256] = "";
        if (pthread_create(&other, NULL, reportFromAnotherThread, NULL) != 0)
            return 6;
        for (i = 0; i < 20; ++i) {
            firstResult |= setCompany(2.0);
            if (g_lastError()[0] != '\0')
                snprintf(firstMessage, sizeof firstMessage, "%s", g_lastError());
        }
        if (pthread_join(other, NULL) != 0)
            return 6;
        printf("second thread %d: %s\n", g_threadResult, g_threadMessage);
        printf("first thread %d (%s)\n", firstResult | g_report(0, 0), firstMessage);
    }
    for (i = 1; i <= 1000; ++i)
        printf("linha %d\n", i);
    if (strcmp(mode, "exit") == 0)
        exit(7);
    return 7;
}
