// The frame's own data: what its modules share beyond the interface of zqa.h,
// and their resets. Only frame/ and its tests include this header.
#pragma once

#include "device/zq.h"
#include "frame/zqa.h"

// ---- key wait (KEYWAIT): the idle deadline in 6-second steps from the
// midnight of the day it was armed, and 1 when armed during hour 23;
// X(type, name, extent, start value)
#define ZQA_KEYWAIT_DATA(X)     \
    X(unsigned, Sv_time, , 0)   \
    X(int, Svf, , 0)

ZQA_KEYWAIT_DATA(ZQ_DATA_EXTERN)

// The modules' own data back to its start values.
void ZQa_keywait_reset(void);
void ZQa_screen_reset(void);
