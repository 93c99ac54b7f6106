// Text line modes: the 25-row mode forced for a run and undone, the number of
// text rows, and the two resident line drivers recognised by their answers.
#include "device/machine_io.h"
#include "device/zq_data.h"

using namespace zqio;

// X(type, name, extent, start value): the CRT mode found before the 25-row
// mode was forced, and 1 while it is held.
#define CG_DATA(X)                          \
    X(unsigned char, save_crt_mode, , 0)    \
    X(unsigned char, crt_mode_held, , 0)

CG_DATA(ZQ_DATA_STATIC)

void cg_reset(void) { CG_DATA(ZQ_DATA_RESET) }

// CRT mode sense with BX = C0A3h; the C0A3h driver answers with bit 6 set.
// The register set is kept for the line-count query that follows.
static int c0a3_check(Regs& r)
{
    r = Regs{};
    r.ax = 0x0B00;
    r.bx = 0xC0A3;
    int86(0x18, r);
    return (r.al() & 0x40) != 0;
}

static int d5454_check(void)
{
    Regs r;

    r.ax = 0x1800;
    r.bx = 0x5454;
    int86(0x18, r);
    return r.ax == 0x5454;
}

static void call_5454(unsigned ax)
{
    Regs r;

    r.ax = (std::uint16_t)ax;
    r.bx = 0x5454;
    int86(0x18, r);
}

static unsigned char crt_sense(void)
{
    Regs r;

    r.ax = 0x0B00;
    int86(0x18, r);
    return r.al();
}

static void crt_set(unsigned char mode)
{
    Regs r;

    r.ax = (std::uint16_t)(0x0A00 | mode);
    int86(0x18, r);
}

// Rows of the C0A3h driver's current mode: the 20/25-row pair, of which the
// DOS console's line mode picks one.
static int c0a3_lines(Regs& r)
{
    int first = 20, second = 25;

    r.ax = 0x0B00;  // BX as the driver left it
    int86(0x18, r);
    unsigned mode = r.al();
    if (mode & 0x10) {
        r.set_bl(0);
        r.ax = 0xFF03;
        int86(0x18, r);
        first = r.ah();
        second = r.al();
        if (!(mode & 0x20)) {
            first++;
            second++;
        }
    }
    return peekb(DOS_WORK_SEG, DOS_LINE_MODE) != 0 ? second : first;
}

void zq_crt_mode25(void)
{
    Regs r;

    if (crt_mode_held) return;  // keep the mode from before the first call
    crt_mode_held = 1;
    if (c0a3_check(r)) {
        save_crt_mode = r.al();
        if (c0a3_lines(r) == 25) return;
        r = Regs{};
        r.ax = 0xFF01;
        int86(0x18, r);
        r = Regs{};
        r.ax = (std::uint16_t)(0x0A00 | (save_crt_mode & 0xCE));
        r.bx = 0xC0A3;
        int86(0x18, r);
        return;
    }
    if (d5454_check()) {
        call_5454(0x180A);
        call_5454(0x1802);
        call_5454(0x1804);
        save_crt_mode = crt_sense();
        if (save_crt_mode & 0x01) crt_set(0x00);
        return;
    }
    save_crt_mode = crt_sense();
    if (high_rezo) {
        crt_set(0x00);
        return;
    }
    if (save_crt_mode & 0x01) dos_puts("\x1b[>3l");
}

void zq_crt_mode_restore(void)
{
    Regs r;

    if (!crt_mode_held) return;
    crt_mode_held = 0;
    if (c0a3_check(r)) {
        r = Regs{};
        r.ax = 0xFF02;
        int86(0x18, r);
        return;
    }
    if (d5454_check()) {
        call_5454(0x180B);
        return;
    }
    if (high_rezo) {
        crt_set(save_crt_mode);
        return;
    }
    if (save_crt_mode & 0x01) dos_puts("\x1b[>3h");
}

int zq_crt_line(void)
{
    Regs r;

    if (c0a3_check(r)) return c0a3_lines(r) & 0xFF;
    if (d5454_check()) {
        r = Regs{};
        r.ax = 0x1806;
        r.bx = 0x5454;
        int86(0x18, r);
        return r.al();
    }
    unsigned mode = crt_sense();
    if (high_rezo) return (mode & 0x10) ? 31 : 25;
    return (mode & 0x01) ? 20 : 25;
}

int zq_get_high_rezo_line(void)
{
    return (crt_sense() & 0x10) ? 31 : 25;
}

int zq_get_save_mode(void)
{
    return save_crt_mode;
}

void zq_change_save_mode(int mode)
{
    save_crt_mode = (unsigned char)(mode & 0xFF);
}
