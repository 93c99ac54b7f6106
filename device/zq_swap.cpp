// The graphics screen as a whole: display on and off, clearing, banks,
// palette, line mode, and the single save of a rectangle of all planes.
#include "device/machine_io.h"
#include "device/zq.h"

using namespace zqio;

static const unsigned plane_seg[4] = {0xA800, 0xB000, 0xB800, 0xE000};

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
    outportb(0x6A, 0x41);
    outportb(0x6A, 0x01);      // 16-colour analog palette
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
    outportb(0x6A, 0x01);
    outportb(0xA6, 1);
    clear_planes();
    outportb(0xA4, 0);
    outportb(0xA6, 0);
    clear_planes();
    zq_pal_set(0, 0, 0, 0);
    zq_pal_set(8, 0, 0, 0);
    crt_bios(0x4000, 0);
}

void g_vram_clr(int mode)
{
    unsigned bytes = (mode == 0 ? 400u : 200u) * 80u;

    if (peekb(0, 0x054C) & 0x02) {
        outportb(0x7C, 0x80);  // charger on, tile-write mode, all planes
        for (int i = 0; i < 4; i++) outportb(0x7E, 0x00);
        fillw(plane_seg[0], 0, 0, bytes / 2);
        outportb(0x7C, 0x00);
        return;
    }
    for (unsigned plane = 0; plane < 3; plane++) fillw(plane_seg[plane], 0, 0, bytes / 2);
}

void zq_grpage(int bank)
{
    outportb(0xA4, (unsigned)bank);
}

void zq_gwpage(int bank)
{
    outportb(0xA6, (unsigned)bank);
}

void zq_pal_set(int entry, int red, int green, int blue)
{
    outportb(0xA8, (unsigned)entry);
    outportb(0xAC, (unsigned)red);
    outportb(0xAA, (unsigned)green);
    outportb(0xAE, (unsigned)blue);
}

void zq_pal_default(void)
{
    for (int n = 0; n < 16; n++) zq_pal_set(n, n & 4 ? 15 : 0, n & 2 ? 15 : 0, n & 1 ? 15 : 0);
}

void zq_gdigital(void)
{
    zq_pal_default();
    outportb(0x6A, 0x00);  // 8-colour digital mode
    outportb(0xA8, 0x37);
    outportb(0xAA, 0x15);
    outportb(0xAC, 0x26);
    outportb(0xAE, 0x04);
}

void zq_gmode(int lines)
{
    switch (lines) {
    case 200:
        crt_bios(0x4200, 0x4000);
        outportb(0x68, 0x08);
        break;
    case 400:
        outportb(0x68, 0x09);
        crt_bios(0x4200, 0xC000);
        break;
    case 201:
        crt_bios(0x4200, 0x8000);
        outportb(0x68, 0x08);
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
        ___free(seg);
        return 0;
    }
    return seg;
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
        ___free(p1);
        return gr_fail();
    }
    ___free(p1);
    ___free(p2);

    static const int order[4] = {0, 2, 1, 3};
    int planes = (peekb(0, 0x054C) & 0x04) ? 4 : 3;
    for (int i = 0; i < planes; i++) {
        unsigned seg = full_block(size);
        if (seg == 0) {
            for (int k = i - 1; k >= 0; k--) ___free(gr_seg[order[k]]);
            return gr_fail();
        }
        gr_seg[order[i]] = seg;
    }

    for (int p = 0; p < 4; p++) {
        if (gr_seg[p] == 0) continue;
        for (unsigned r = 0; r < gr_rows; r++) movedata(plane_seg[p], gr_start + 80 * r, gr_seg[p], r * gr_width, gr_width);
    }
    return 1;
}

void zq_gr_restore(void)
{
    static const int order[4] = {3, 0, 2, 1};

    if (gr_seg[0] == 0) return;
    for (unsigned r = 0; r < gr_rows; r++)
        for (int k = 0; k < 4; k++) {
            int p = order[k];
            if (gr_seg[p] == 0) continue;
            movedata(gr_seg[p], r * gr_width, plane_seg[p], gr_start + 80 * r, gr_width);
        }
    if (gr_seg[3] != 0) ___free(gr_seg[3]);
    ___free(gr_seg[1]);
    ___free(gr_seg[2]);
    ___free(gr_seg[0]);
    for (int p = 0; p < 4; p++) gr_seg[p] = 0;
}
