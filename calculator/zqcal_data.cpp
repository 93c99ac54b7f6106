// The calculator's module data: registers, modes, window place, button table,
// colours and glyph tables, and the routine that puts all of it back to its
// start values.
#include "calculator/zqcal_data.h"

// X(type, name, extent, start value)
#define ZQCAL_DATA(X)                  \
    X(char, ZQcal_ent, [18], "0.")     \
    X(char, ZQcal_acc, [18], "0.")     \
    X(char, ZQcal_bak, [18], "0.")     \
    X(char, ZQcal_mem, [18], "0.")     \
    X(int, ZQcal_tax, , 3)             \
    X(int, ZQcal_ope, , 0)             \
    X(int, ZQcal_d_mode, , 1)          \
    X(int, ZQcal_err, , 0)             \
    X(int, lx, , 17)                   \
    X(int, ly, , 6)                    \
    X(int, lx_lim, , 36)               \
    X(int, ly_lim, , 9)                \
    X(int, ZQck, [37], {})             \
    X(int, ZQct, [37], {})             \
    X(int, ZQcx, [37], {})             \
    X(int, ZQcy, [37], {})             \
    X(char, ZQch, [27][3], {})         \
    X(char, ZQcf, [10][5], {})         \
    X(char, ZQcp, [10][81], {})

ZQCAL_DATA(ZQ_DATA_DEFINE)
ZQCAL_SHARED_DATA(ZQ_DATA_DEFINE)

void ZQcal_reset_state(void)
{
    ZQCAL_DATA(ZQ_DATA_RESET)
    ZQCAL_SHARED_DATA(ZQ_DATA_RESET)
    ZQcal_keys_reset();
    ZQcal_formula_reset();
}
