// Keyboard: polling the BIOS without waiting, the shift state, and throwing
// away typed-ahead keys.
#include "device/machine_io.h"
#include "device/zq_data.h"

using namespace zqio;

unsigned zq_get_key(void)
{
    Regs r;

    r.ax = 0x0500;  // read key data without waiting
    int86(0x18, r);
    if (r.bh() == 0) return 0;
    return r.ax;
}

int zq_ksens(void)
{
    Regs r;

    r.ax = 0x0200;
    int86(0x18, r);
    return r.al();
}

void zq_key_clr_h(void)
{
    disable();
    pokew(0, KEY_BUF_HEAD, KEY_BUF_START);
    pokew(0, KEY_BUF_TAIL, KEY_BUF_START);
    pokeb(0, KEY_BUF_COUNT, 0);
    enable();
}

void zq_key_clr_l(void)
{
    for (;;) {
        Regs r;
        r.ax = 0x0C06;
        r.dx = 0x00FF;
        int86(0x21, r);
        if (r.zero()) break;
    }
}

unsigned zq_get_key_stop(void)
{
    Regs r;

    r.ax = 0x0000;
    int86(0x18, r);
    return r.ax;
}

unsigned zq_fast_get_key(void)
{
    zq_key_clr_h();
    for (unsigned k = 0; k < 16; k++) {
        disable();
        unsigned bits = peekb(0, KEY_DOWN_MAP + k);
        enable();
        for (unsigned n = 0; n < 8; n++)
            if (bits & (1u << n)) return (8 * k + n) << 8;
    }
    return 0xFFFF;
}

unsigned get_key_code(void)
{
    return (unsigned)(inportb(KEY_DATA) & 0x7F) << 8;
}

int get_al_input(void)
{
    Regs r;

    r.ax = 0x0600;
    r.dx = 0x00FF;
    int86(0x21, r);
    if (r.zero()) return -1;
    return r.al();
}

void dumy_18h(void)
{
    for (int i = 0; i < 16; i++) {
        Regs r;
        r.ax = 0x0100;
        int86(0x18, r);
        if (r.bh() != 0) return;
    }
}
