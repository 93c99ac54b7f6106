// Text rectangles: clear, colour, attribute runs, and reading a cell's colour.
#include "device/machine_io.h"
#include "device/zq_data.h"

using namespace zqio;

// Corners in either order (unsigned comparison), a coordinate of 0 taken as 1.
void box_arg(int* x1, int* y1, int* x2, int* y2)
{
    int t;

    if ((unsigned)(*x2 & 0xFFFF) < (unsigned)(*x1 & 0xFFFF)) {
        t = *x1;
        *x1 = *x2;
        *x2 = t;
    }
    if ((unsigned)(*y2 & 0xFFFF) < (unsigned)(*y1 & 0xFFFF)) {
        t = *y1;
        *y1 = *y2;
        *y2 = t;
    }
    if (*x1 == 0) *x1 = 1;
    if (*y1 == 0) *y1 = 1;
    if (*x2 == 0) *x2 = 1;
    if (*y2 == 0) *y2 = 1;
}

void zq_cls_box(int x1, int y1, int x2, int y2)
{
    box_arg(&x1, &y1, &x2, &y2);
    int width = x2 - x1 + 1, height = y2 - y1 + 1;
    xy_conv(x1, y1);
    if (width <= 0) return;
    unsigned row = disp_adr_start;
    for (int y = 0; y < height; y++, row += 160) fillw(tvram_seg, row, 0x0020, (unsigned)width);
    row = disp_adr_start;
    for (int y = 0; y < height; y++, row += 160) fillw(attrib_seg, row, 0x00E1, (unsigned)width);
}

void zq_color_box(int x1, int y1, int x2, int y2, int color, int attr)
{
    box_arg(&x1, &y1, &x2, &y2);
    unsigned a = ((((unsigned)color << 5) & 0xFF) + 1 + (unsigned)attr) & 0xFF;
    int width = x2 - x1 + 1, height = y2 - y1 + 1;
    xy_conv(x1, y1);
    unsigned row = disp_adr_start;
    for (int y = 0; y < height; y++, row += 160) iro_tuke(row, (int)a, width);
}

void iro_tuke(unsigned offset, int attr, int count)
{
    if (count > 0) fillw(attrib_seg, offset, (unsigned)attr & 0xFF, (unsigned)count);
}

void crt_clr(unsigned start, int width, int height)
{
    unsigned row = start;

    clr_flag = 1;
    for (int y = 0; y < height; y++, row += 160) {
        unsigned offset = row;
        for (int i = 0; i < width; i++) offset = putchr_(' ', offset);
    }
    clr_flag = 0;
    row = start;
    for (int y = 0; y < height; y++, row += 160) iro_tuke(row, 0xE1, width);
}

void zq_get_text_color(int x, int y, int* color, int* attr)
{
    xy_conv(x, y);
    unsigned a = peekb(attrib_seg, disp_adr_start);
    *color = (int)(a >> 5);
    *attr = (int)(a & 0x1E);
}
