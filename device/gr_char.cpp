// 1-bit bitmaps on the graphics planes through the graphic charger.
#include "device/machine_io.h"
#include "device/zq_data.h"

using namespace zqio;

void zq_gr_char_print(int x, int y, const unsigned char* bitmap, int width, int height, int color)
{
    if (x == 0) x = 1;
    if (y == 0) y = 1;
    unsigned start = (unsigned)(80 * (y - 1) + (x - 1));
    int bytes = (width & 0xFF) / 8;
    int rows = height & 0xFF;

    grcg_color(color & 0x0F);
    poke_rows(PLANE0_SEG, start, 80, bitmap, (unsigned)bytes, (unsigned)rows);  // each bitmap row on a pixel row
    grcg_off();
}
