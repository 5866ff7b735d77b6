/*
 * A host written in C, as the suite's host is: no Qt, and a C locale it never
 * changed. It loads the plug-in with dlopen, runs every export, and after each
 * one checks that the process is as it was: the C locale's name, strtod("1.5")
 * and printf of 1.5; and that exports after the first never write the locale.
 *
 *   r20_c_host PLUGIN SETTINGS_FILE
 *
 * Prints one line per export ("DBSyncXE 0 message") and "locale changed after
 * X" when the locale moved; exits 0 when the locale never moved.
 */
#define _GNU_SOURCE /* RTLD_NEXT */

#include "r20/r20_rastreabilidade.h"
#include "read_all.h"

#include <dlfcn.h>
#include <locale.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static char g_locale[1024];
static int g_changed = 0;
static R20_UltimoErro_fn g_lastError = NULL;
static int g_exports = 0;
static int g_localeWrites = 0;

/* Every write of the C locale in the process, the plug-in's and Qt's included:
 * the program's own definition comes first in the dynamic linker's lookup. */
char *setlocale(int category, const char *locale)
{
    static char *(*next)(int, const char *) = NULL;
    if (!next)
        next = (char *(*)(int, const char *))dlsym(RTLD_NEXT, "setlocale");
    if (locale)
        ++g_localeWrites;
    return next(category, locale);
}

static void checkLocale(const char *after)
{
    char printed[32];
    const char *now = setlocale(LC_ALL, NULL);
    snprintf(printed, sizeof printed, "%.1f", 1.5);
    if (strcmp(now ? now : "", g_locale) != 0 || strtod("1.5", NULL) != 1.5 || strcmp(printed, "1.5") != 0) {
        printf("locale changed after %s: %s, strtod 1.5 = %g, printf 1.5 = %s\n", after, now ? now : "(null)",
            strtod("1.5", NULL), printed);
        g_changed = 1;
    }
}

static void report(const char *name, int result)
{
    printf("%s %d %s\n", name, result, g_lastError ? g_lastError() : "");
    fflush(stdout);
    checkLocale(name);
    /* The first export starts Qt, which sets the locale, and puts it back; no
     * later one has anything to put back, and writing it races with the host's
     * other threads. */
    if (g_exports++ > 0 && g_localeWrites > 0) {
        printf("locale written %d times by %s\n", g_localeWrites, name);
        g_changed = 1;
    }
    g_localeWrites = 0;
}

int main(int argc, char **argv)
{
    void *plugin;
    char *settings;
    int32_t company = -1;
    if (argc != 3) {
        fprintf(stderr, "uso: r20_c_host PLUGIN ARQUIVO_DE_CONEXAO\n");
        return 2;
    }
    /* The environment's locale must exist, or the check proves nothing. */
    {
        locale_t environment = newlocale(LC_ALL_MASK, "", (locale_t)0);
        if (!environment) {
            printf("environment locale unavailable\n");
            return 3;
        }
        freelocale(environment);
    }
    snprintf(g_locale, sizeof g_locale, "%s", setlocale(LC_ALL, NULL));
    settings = readAll(argv[2]);
    if (!settings)
        return 2;

    plugin = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!plugin) {
        printf("dlopen failed: %s\n", dlerror());
        return 4;
    }
    g_lastError = (R20_UltimoErro_fn)dlsym(plugin, "R20_UltimoErro");
    report("DBSyncXE", ((R20_DBSyncXE_fn)dlsym(plugin, "DBSyncXE"))(0, 0, settings));
    report("SetEmpresa", ((R20_SetEmpresa_fn)dlsym(plugin, "SetEmpresa"))(2.0));
    report("SetEmpresa(NaN)", ((R20_SetEmpresa_fn)dlsym(plugin, "SetEmpresa"))(nan("")));
    report("R20_EmpresaAtual", ((R20_EmpresaAtual_fn)dlsym(plugin, "R20_EmpresaAtual"))(&company));
    printf("company %d\n", (int)company);
    report("Ex_F_RRastreabilidadeSinteseDesossaV6",
        ((R20_Relatorio_fn)dlsym(plugin, "Ex_F_RRastreabilidadeSinteseDesossaV6"))(0, 1));
    report("LibExit", ((R20_LibExit_fn)dlsym(plugin, "LibExit"))());
    g_lastError = NULL;
    dlclose(plugin);
    checkLocale("dlclose");
    printf("unloaded\n");
    free(settings);
    return g_changed;
}
