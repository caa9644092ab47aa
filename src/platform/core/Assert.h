#pragma once

#include <cstdio>
#include <cstdlib>

// Engine misuse is a programming error: stop with a message instead of limping on.
// Content errors and player input never reach this; they get values or clear errors.
#define KR_ASSERT(condition, message)                                                                        \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: assertion failed: %s: %s\n", __FILE__, __LINE__, #condition,        \
                         message);                                                                           \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)
