// Lines and boxes on the graphics planes: spans and vertical runs through the
// graphic charger, slanted lines by the graphics GDC.
#include "device/machine_io.h"
#include "device/zq_data.h"

using namespace zqio;

#define GDC_DATA_READY 0x01
#define GDC_FULL 0x02
#define GDC_EMPTY 0x04
#define GDC_DRAWING 0x08

// X(type, name, extent, start value): the EGC and the GDC clock flags, and the
// slanted line's work area for the GDC (lengths, start address and dot, the
// error terms, the bank's plane base).
#define ZQGR_DATA(X)                   \
    X(unsigned char, egc_flg, , 0)     \
    X(unsigned char, gdc_clock_flg, , 0) \
    X(unsigned, line_major, , 0)       \
    X(unsigned, line_minor, , 0)       \
    X(unsigned, line_ead, , 0)         \
    X(unsigned, line_dad, , 0)         \
    X(unsigned, line_d, , 0)           \
    X(unsigned, line_d2, , 0)          \
    X(unsigned, line_d1, , 0)          \
    X(unsigned, line_base, , 0)

ZQGR_DATA(ZQ_DATA_STATIC)

void zqgr_reset(void) { ZQGR_DATA(ZQ_DATA_RESET) }

// Left masks of a 16-pixel group as stored (low byte = pixels 0-7, most
// significant bit leftmost): entry n covers pixels n..15.
static const unsigned left_mask[17] = {
    0xFFFF, 0xFF7F, 0xFF3F, 0xFF1F, 0xFF0F, 0xFF07, 0xFF03, 0xFF01,
    0xFF00, 0x7F00, 0x3F00, 0x1F00, 0x0F00, 0x0700, 0x0300, 0x0100,
    0x0000,
};


static void gdc_command(unsigned c)
{
    while (inportb(GDC_STATUS) & GDC_FULL) {
    }
    outportb(GDC_COMMAND, c);
}

static void gdc_param(unsigned p)
{
    while (inportb(GDC_STATUS) & GDC_FULL) {
    }
    outportb(GDC_PARAM, p);
}

static void gdc_param16(unsigned p)
{
    gdc_param(p & 0xFF);
    gdc_param((p >> 8) & 0xFF);
}

void grcg_color(int color)
{
    int c = (signed char)(color & 0xFF);

    if (c < 0) c = 0;
    if (c > 15) c = 15;
    outportb(GRCG_MODE, 0xC0);
#pragma GCC unroll 4
    for (int plane = 0; plane < 4; plane++) outportb(GRCG_TILE, (c >> plane) & 1 ? 0xFF : 0x00);
}

void grcg_off(void)
{
    outportb(GRCG_MODE, 0x00);
}

// Argument check and clamp shared by the line and the boxes; 0 = draw nothing.
static int gr_arg(short* x1, short* y1, short* x2, short* y2)
{
    short t;

    if (*x1 > 639 || *x2 < 0 || *y1 > 399 || *y2 < 0) return 0;
    if (*x1 < 0) *x1 = 0;
    if (*x2 > 639) *x2 = 639;
    if (*y1 < 0) *y1 = 0;
    if (*y2 > 399) *y2 = 399;
    if (*x1 > *x2) {
        t = *x1; *x1 = *x2; *x2 = t;
        t = *y1; *y1 = *y2; *y2 = t;
    } else if (*x1 == *x2 && *y1 > *y2) {
        t = *y1; *y1 = *y2; *y2 = t;
    }
    return 1;
}

// Rows ya..yb from pixel xa to xb: each row the same words, masked at the
// edges (the leftmost pixel in bit 7 of the word's first byte).
static void spans(int ya, int yb, int xa, int xb)
{
    // (all within the screen, so none negative)
    const unsigned ua = (unsigned)xa, ub = (unsigned)xb;
    unsigned first = 2 * (ua / 16), last = 2 * (ub / 16);
    unsigned lmask = left_mask[ua % 16];
    unsigned rmask = ~left_mask[ub % 16 + 1] & 0xFFFF;

    // FFFFh in every word, the edge masks on the first and the last; with
    // the charger on, a write to plane 0 colours every plane
    poke_span(PLANE0_SEG, 80 * (unsigned)ya + first, 80, (last - first) / 2 + 1, lmask, rmask,
              (unsigned)(yb - ya + 1));
}

static void span(int y, int xa, int xb)
{
    spans(y, y, xa, xb);
}

static void vrun(int x, int ya, int yb)
{
    spans(ya, yb, x, x);
}

// (out of line: the spans' path through zq_line stays short)
[[gnu::noinline]] static void gdc_line(int x1, int y1, int x2, int y2, int color)
{
    static const unsigned base[4] = {0x4000, 0x8000, 0xC000, 0x0000};
    unsigned dx = (unsigned)(x2 - x1);
    unsigned dy = (unsigned)(y1 < y2 ? y2 - y1 : y1 - y2);
    unsigned oct;

    if (y1 < y2) oct = dx < dy ? 0 : 1;
    else oct = dx > dy ? 2 : 3;
    if (oct == 0 || oct == 3) {
        line_major = dy;
        line_minor = dx;
    } else {
        line_major = dx;
        line_minor = dy;
    }
    line_fig = (unsigned char)(0x08 | oct);
    line_ead = (unsigned)(40 * y1 + x1 / 16);
    line_dad = (unsigned)(x1 % 16);
    line_dc = line_major | (gdc_clock_flg ? 0x4000 : 0);
    line_d = (2 * line_minor - line_major) & 0xFFFF;
    line_d2 = (2 * (line_minor - line_major)) & 0xFFFF;
    line_d1 = (2 * line_minor) & 0xFFFF;

    bool flags = save_flags();
    disable();
    int passes = egc_flg ? 1 : (four_plane_flg ? 4 : 3);
    if (egc_flg) grcg_color(color);
    for (int plane = 0; plane < passes; plane++) {
        line_base = base[plane];
        if (!egc_flg) gdc_command(0x22 | ((color >> plane) & 1));
        unsigned ead = (line_ead + line_base) & 0xFFFF;
        gdc_command(0x49);  // CSRW
        gdc_param(ead & 0xFF);
        gdc_param(ead >> 8);
        gdc_param((line_dad << 4) & 0xFF);
        gdc_command(0x4C);  // FIGS
        gdc_param(line_fig);
        gdc_param16(line_dc);
        gdc_param16(line_d);
        gdc_param16(line_d2);
        gdc_param16(line_d1);
        gdc_command(0x6C);  // FIGD
    }
    for (int i = 0; i < 255; i++)
        if ((inportb(GDC_STATUS) & (GDC_EMPTY | GDC_DRAWING)) == (GDC_EMPTY | GDC_DRAWING)) break;
    restore_flags(flags);
    while (inportb(GDC_STATUS) & GDC_DRAWING) {
    }
    if (egc_flg) grcg_off();
}

void zq_line(int x1, int y1, int x2, int y2, int color)
{
    short a = (short)x1, b = (short)y1, c = (short)x2, d = (short)y2;

    if (color < 0 || color > 15) return;
    if (!gr_arg(&a, &b, &c, &d)) return;
    if (b == d) {
        grcg_color(color);
        span(b, a, c);
        grcg_off();
    } else if (a == c) {
        grcg_color(color);
        vrun(a, b, d);
        grcg_off();
    } else {
        gdc_line(a, b, c, d, color);
    }
}

void zq_gboxf(int x1, int y1, int x2, int y2, int color)
{
    short a = (short)x1, b = (short)y1, c = (short)x2, d = (short)y2;

    if (color < 0 || color > 15) return;
    if (!gr_arg(&a, &b, &c, &d)) return;
    if (b > d) {
        short t = b; b = d; d = t;
    }
    grcg_color(color);
    spans(b, d, a, c);
    grcg_off();
}

void zq_gbox(int x1, int y1, int x2, int y2, int lcolor, int tcolor, int rcolor, int bcolor)
{
    short a = (short)x1, b = (short)y1, c = (short)x2, d = (short)y2;

    if (lcolor < 0 || lcolor > 15) return;
    if (!gr_arg(&a, &b, &c, &d)) return;
    if (b > d) {
        short t = b; b = d; d = t;
    }
    grcg_color(lcolor);
    vrun(a, b, d);
    grcg_off();
    grcg_color(tcolor);
    span(b, a, c);
    grcg_off();
    grcg_color(rcolor);
    vrun(c, b, d);
    grcg_off();
    grcg_color(bcolor);
    span(d, a, c);
    grcg_off();
}

int zq_gline(void)
{
    return 1 + peekb(0, BIOS_RASTER_LINES);
}

void gr_setup(void)
{
    four_plane_flg = (peekb(0, BIOS_GR_FLAGS) & 0x04) ? 1 : 0;
    egc_flg = (peekb(0, BIOS_GR_FLAGS2) & 0x40) ? 1 : 0;
    gdc_clock_flg = (peekb(0, BIOS_GR_FLAGS2) & 0x04) ? 1 : 0;
    gdc_command(0x78);  // pattern: solid
    gdc_param(0xFF);
    gdc_param(0xFF);
    gdc_command(0x20);  // drawing mode: replace
}
