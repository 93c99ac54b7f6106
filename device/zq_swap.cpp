// The graphics screen as a whole: display on and off, clearing, banks,
// palette, line mode, and the single save of a rectangle of all planes.
#include <cstring>

#include "device/machine_io.h"
#include "device/zq_data.h"

using namespace zqio;

static const unsigned plane_seg[4] = {PLANE0_SEG, PLANE1_SEG, PLANE2_SEG, PLANE3_SEG};

static void crt_bios(unsigned ax, unsigned cx)
{
    Regs r;

    r.ax = (std::uint16_t)ax;
    r.cx = (std::uint16_t)cx;
    int86(0x18, r);
}

void zq_gon(void)
{
    crt_bios(0x4200, 0xC000);  // display area: 400 lines, colour, bank 0
    crt_bios(0x1B00, 0);       // character generator: code access
    outportb(MODE_FF2, 0x41);
    outportb(MODE_FF2, 0x01);  // 16-colour analog palette
    crt_bios(0x4000, 0);       // graphics display on
    gr_setup();
}

void zq_goff(void)
{
    crt_bios(0x4100, 0);
}

static void clear_planes(void)
{
    for (unsigned plane = 0; plane < 4; plane++) fillw(plane_seg[plane], 0, 0, 32000 / 2);
}

void zq_gcls(void)
{
    crt_bios(0x0C00, 0);  // text display on
    crt_bios(0x4100, 0);  // graphics display off
    crt_bios(0x4200, 0xC000);
    outportb(MODE_FF2, 0x01);
    outportb(GR_DRAW_BANK, 1);
    clear_planes();
    outportb(GR_DISP_BANK, 0);
    outportb(GR_DRAW_BANK, 0);
    clear_planes();
    zq_pal_set(0, 0, 0, 0);
    zq_pal_set(8, 0, 0, 0);
    crt_bios(0x4000, 0);
}

void g_vram_clr(int mode)
{
    unsigned bytes = (mode == 0 ? 400u : 200u) * 80u;

    if (peekb(0, BIOS_GR_FLAGS) & 0x02) {
        outportb(GRCG_MODE, 0x80);  // charger on, tile-write mode, all planes
        for (int i = 0; i < 4; i++) outportb(GRCG_TILE, 0x00);
        fillw(plane_seg[0], 0, 0, bytes / 2);
        outportb(GRCG_MODE, 0x00);
        return;
    }
    for (unsigned plane = 0; plane < 3; plane++) fillw(plane_seg[plane], 0, 0, bytes / 2);
}

void zq_grpage(int bank)
{
    outportb(GR_DISP_BANK, (unsigned)bank);
}

void zq_gwpage(int bank)
{
    outportb(GR_DRAW_BANK, (unsigned)bank);
}

void zq_pal_set(int entry, int red, int green, int blue)
{
    outportb(PAL_ENTRY, (unsigned)entry);
    outportb(PAL_RED, (unsigned)red);
    outportb(PAL_GREEN, (unsigned)green);
    outportb(PAL_BLUE, (unsigned)blue);
}

void zq_pal_default(void)
{
    for (int n = 0; n < 16; n++) zq_pal_set(n, n & 4 ? 15 : 0, n & 2 ? 15 : 0, n & 1 ? 15 : 0);
}

void zq_gdigital(void)
{
    zq_pal_default();
    outportb(MODE_FF2, 0x00);  // 8-colour digital mode
    outportb(PAL_ENTRY, 0x37);
    outportb(PAL_GREEN, 0x15);
    outportb(PAL_RED, 0x26);
    outportb(PAL_BLUE, 0x04);
}

void zq_gmode(int lines)
{
    switch (lines) {
    case 200:
        crt_bios(0x4200, 0x4000);
        outportb(MODE_FF1, 0x08);
        break;
    case 400:
        outportb(MODE_FF1, 0x09);
        crt_bios(0x4200, 0xC000);
        break;
    case 201:
        crt_bios(0x4200, 0x8000);
        outportb(MODE_FF1, 0x08);
        break;
    default:
        break;
    }
}

// A block of exactly `size` paragraphs, or 0.
static unsigned full_block(unsigned size)
{
    unsigned seg, got;

    if (!alloc_mem(size, &seg, &got)) return 0;
    if (got < size) {
        free_mem(seg);
        return 0;
    }
    return seg;
}

// The rows of a held area, read as the plane holds them and packed in place
// as a buffer holds them: an area on the screen (rows that do not overlap,
// within the plane) is saved and restored a plane at a time, in whole rows.
static unsigned char gr_rows_buf[400 * 80];

static bool whole_rows(void)
{
    return gr_rows >= 1 && gr_rows <= 400 && gr_width <= 80 && gr_start + 80 * (gr_rows - 1) + gr_width <= 0x8000;
}

static int gr_fail(void)
{
    for (int p = 0; p < 4; p++) gr_seg[p] = 0;
    return 0;
}

int zq_gr_store(int x1, int y1, int x2, int y2)
{
    unsigned a = (unsigned)x1 & 0xFFFF, b = (unsigned)y1 & 0xFFFF;
    unsigned c = (unsigned)x2 & 0xFFFF, d = (unsigned)y2 & 0xFFFF;
    unsigned t;

    if (gr_seg[0] != 0) return 0;
    if (c < a) { t = a; a = c; c = t; }
    if (d < b) { t = b; b = d; d = t; }

    gr_start = (80 * b + 2 * (a / 16)) & 0xFFFF;
    if (gr_start != 0) gr_start--;
    gr_width = (80 * b + 2 * (c / 16) - gr_start + 1) & 0xFFFF;
    gr_rows = d - b + 1;
    // an area past 64 KB would wrap the 16-bit size and overrun its buffers
    if (gr_rows * gr_width > 0xFFFF) return gr_fail();
    unsigned size = ((gr_rows * gr_width) & 0xFFFF) / 16 + 95;

    // probe: room for all four planes, asked as two blocks of twice a plane
    unsigned p1 = full_block(2 * size);
    if (p1 == 0) return gr_fail();
    unsigned p2 = full_block(2 * size);
    if (p2 == 0) {
        free_mem(p1);
        return gr_fail();
    }
    free_mem(p1);
    free_mem(p2);

    static const int order[4] = {0, 2, 1, 3};
    int planes = (peekb(0, BIOS_GR_FLAGS) & 0x04) ? 4 : 3;
    for (int i = 0; i < planes; i++) {
        unsigned seg = full_block(size);
        if (seg == 0) {
            for (int k = i - 1; k >= 0; k--) free_mem(gr_seg[order[k]]);
            return gr_fail();
        }
        gr_seg[order[i]] = seg;
    }

    for (int p = 0; p < 4; p++) {
        if (gr_seg[p] == 0) continue;
        if (whole_rows()) {
            // the area's rows read from the plane in one piece, then packed
            peek_bytes(plane_seg[p], gr_start, gr_rows_buf, 80 * (gr_rows - 1) + gr_width);
            // each row moves down to its packed place, never over a row still to move
            for (unsigned r = 1; r < gr_rows; r++) std::memmove(gr_rows_buf + r * gr_width, gr_rows_buf + 80 * r, gr_width);
            poke_bytes(gr_seg[p], 0, gr_rows_buf, gr_rows * gr_width);
        } else {
            for (unsigned r = 0; r < gr_rows; r++) movedata(plane_seg[p], gr_start + 80 * r, gr_seg[p], r * gr_width, gr_width);
        }
    }
    return 1;
}

void zq_gr_restore(void)
{
    static const int order[4] = {3, 0, 2, 1};

    if (gr_seg[0] == 0) return;
    if (whole_rows()) {
        // plane after plane, each in one run of rows: every byte of a plane
        // still sees the planes' writes in the order below
        for (int k = 0; k < 4; k++) {
            int p = order[k];
            if (gr_seg[p] == 0) continue;
            peek_bytes(gr_seg[p], 0, gr_rows_buf, gr_rows * gr_width);
            poke_rows(plane_seg[p], gr_start, 80, gr_rows_buf, gr_width, gr_rows);
        }
    } else {
        for (unsigned r = 0; r < gr_rows; r++)
            for (int k = 0; k < 4; k++) {
                int p = order[k];
                if (gr_seg[p] == 0) continue;
                movedata(gr_seg[p], r * gr_width, plane_seg[p], gr_start + 80 * r, gr_width);
            }
    }
    if (gr_seg[3] != 0) free_mem(gr_seg[3]);
    free_mem(gr_seg[1]);
    free_mem(gr_seg[2]);
    free_mem(gr_seg[0]);
    for (int p = 0; p < 4; p++) gr_seg[p] = 0;
}
