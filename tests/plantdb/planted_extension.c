/* A library planted where a build once put the SQL-functions extension: it
 * leaves a mark (the file named by R20_PLANTED_MARK) as soon as it is loaded. */
#include <stdio.h>
#include <stdlib.h>

__attribute__((constructor)) static void leave_mark(void)
{
    const char *mark = getenv("R20_PLANTED_MARK");
    FILE *f = mark ? fopen(mark, "w") : NULL;
    if (f) {
        fputs("loaded\n", f);
        fclose(f);
    }
}

int sqlite3_extension_init(void *db, char **error, const void *api)
{
    (void)db;
    (void)error;
    (void)api;
    return 0;
}
