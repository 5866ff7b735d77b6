/* The whole of a small file as a text, for the C hosts of the tests; NULL when it cannot be read. */
#ifndef R20_TEST_READ_ALL_H
#define R20_TEST_READ_ALL_H

#include <stdio.h>
#include <stdlib.h>

static char *readAll(const char *path)
{
    FILE *f = fopen(path, "rb");
    char *text = NULL;
    long size;
    if (!f)
        return NULL;
    fseek(f, 0, SEEK_END);
    size = ftell(f);
    fseek(f, 0, SEEK_SET);
    text = calloc((size_t)size + 1, 1);
    if (text && fread(text, 1, (size_t)size, f) != (size_t)size) {
        free(text);
        text = NULL;
    }
    fclose(f);
    return text;
}

#endif
