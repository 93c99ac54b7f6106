// The calculator's own data: what its modules share beyond the interface of
// zqcal.h. Only calculator/ and its tests include this header.
#pragma once

#include "calculator/zqcal.h"
#include "device/zq.h"

// X(type, name, extent, start value)
#define ZQCAL_SHARED_DATA(X)                                                     \
    /* 1: the error indicator shown although the register has no exponent */    \
    X(int, ZQcal_err_mark, , 0)                                                  \
    /* 1 while the screen under the window is held in the save buffers */       \
    X(int, ZQcal_dsw, , 0)                                                       \
    /* the memory at start: 0, or what the host kept from its last run */      \
    X(char, ZQcal_mem_start, [18], "0.")                                         \
    /* palette numbers of the calculator's seven colours */                     \
    X(char, ZQca, [7], {6, 7, 8, 9, 10, 11, 15})                                 \
    /* the big digits and the logo (ZQCAFNT), set by ZQcal_font_set */          \
    X(const unsigned char*, ZQcal_font, [26], {})                                \
    X(const unsigned char*, ZQcal_logo, [7], {})

ZQCAL_SHARED_DATA(ZQ_DATA_EXTERN)

// The modules' own data back to its start values.
void ZQcal_keys_reset(void);
