// Coloured text output.
#include "device/zq.h"
#include "frame/zqa.h"

// Writes `ch` at (tx, ty) and paints exactly the cells it wrote; a colour
// above 10 means colour - 10 in reverse video.
void ZQa_putstr(int tx, int ty, int tc, int ta, const char* ch)
{
    if (tc > 10) {
        tc -= 10;
        ta = 4;
    }
    int last = tx + ZQa_slen(ch) - 1;
    if (last > 80)
        last = 80;
    zq_print(tx, ty, ch);
    zq_color_box(tx, ty, last, ty, tc, ta);
}
