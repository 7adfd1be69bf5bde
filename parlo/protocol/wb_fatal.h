#pragma once
/* Checks of the protocol layer's own invariants. A failed one is a programming error: the process
 * stops with the check's text, in release builds too. */
#include <stdio.h>
#include <stdlib.h>

#define WB_FATAL_CHECK(cond, text)                                            \
    do {                                                                      \
        if (!(cond)) {                                                        \
            fprintf(stderr, "fatal: %s (%s:%d)\n", text, __FILE__, __LINE__); \
            abort();                                                          \
        }                                                                     \
    } while (0)
