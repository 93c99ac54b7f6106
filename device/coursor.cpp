// The text cursor (position, display, form), the function-key line, and the
// DOS definitions of the cursor keys and function key 10.
#include "device/machine_io.h"
#include "device/zq_data.h"

using namespace zqio;

// X(type, name, extent, start value): the definitions of the cursor keys (up,
// left, right, down) and of function key 10 from before the run, and 1 while
// they are held.
#define COURSOR_DATA(X)                         \
    X(unsigned char, key_save, [4][6], {})      \
    X(unsigned char, key_save_f10, [16], {})    \
    X(unsigned char, key_save_held, , 0)

COURSOR_DATA(ZQ_DATA_STATIC)

void coursor_reset(void) { COURSOR_DATA(ZQ_DATA_RESET) }

static void crt_bios(unsigned ax)
{
    Regs r;

    r.ax = (std::uint16_t)ax;
    int86(0x18, r);
}

void zq_gotoxy(int x, int y)
{
    if (x == 0) x = 1;
    if (y == 0) y = 1;
    pokeb(DOS_WORK_SEG, DOS_CURSOR_ROW, (unsigned)(y - 1));
    pokeb(DOS_WORK_SEG, DOS_CURSOR_COLUMN, (unsigned)(x - 1));
    xy_conv(x, y);
    Regs r;
    r.ax = 0x1300;
    r.dx = (std::uint16_t)disp_adr_start;
    int86(0x18, r);
}

void cursor_on(void)
{
    crt_bios(0x1100);
}

void cursor_off(void)
{
    crt_bios(0x1200);
}

int zq_coursor_onoff(int on)
{
    if (on) cursor_on();
    else cursor_off();
    return 0;
}

void cursor_type(void)
{
    if (high_rezo) {
        Regs r;
        r.ax = 0x1EC0;
        r.dx = ins_flag ? 0x0B0E : 0x000E;
        int86(0x18, r);
        return;
    }
    unsigned l = peekb(0, BIOS_RASTER_LINES);
    bool flags = save_flags();
    disable();
    outportb(TGDC_COMMAND, 0x4B);  // cursor form
    outportb(TGDC_PARAM, (l + 0x80) & 0xFF);
    outportb(TGDC_PARAM, ins_flag ? (l - 2 + 0xC0) & 0xFF : 0xC0);
    outportb(TGDC_PARAM, (l * 8 + 3) & 0xFF);
    restore_flags(flags);
}

unsigned zq_get_csr(void)
{
    bool flags = save_flags();

    disable();
    while (!(inportb(TGDC_STATUS) & 0x04)) {
    }
    outportb(TGDC_COMMAND, 0xE0);  // cursor address read
    unsigned b[5];
    for (int i = 0; i < 5; i++) {
        while (!(inportb(TGDC_STATUS) & 0x01)) {
        }
        b[i] = inportb(TGDC_DATA);
    }
    restore_flags(flags);
    unsigned addr = b[0] | (b[1] << 8);
    return ((addr / 80 + 1) << 8) | (addr % 80 + 1);
}

void zq_fkey_25(int on)
{
    dos_puts(on ? "\x1b[>1l" : "\x1b[>1h");
}

// ---- DOS key definitions (int DCh)

int zq_keydef_size(unsigned key)
{
    if (key == 0x00FF) return 788;
    if (key >= 0x15 && key <= 0x1F) return 6;
    return 16;
}

void zq_keydef_get(unsigned key, unsigned char* buf)
{
    unsigned ds = data_seg();
    int size = zq_keydef_size(key);
    Regs r;

    r.ax = (std::uint16_t)key;
    r.cx = 0x000C;
    r.ds = (std::uint16_t)ds;
    r.dx = (std::uint16_t)zq_db_keydef;
    int86(0xDC, r);
    for (int i = 0; i < size; i++) buf[i] = peekb(ds, zq_db_keydef + (unsigned)i);
}

void zq_keydef_set(unsigned key, const unsigned char* buf)
{
    unsigned ds = data_seg();
    int size = zq_keydef_size(key);
    Regs r;

    for (int i = 0; i < size; i++) pokeb(ds, zq_db_keydef + (unsigned)i, buf[i]);
    r.ax = (std::uint16_t)key;
    r.cx = 0x000D;
    r.ds = (std::uint16_t)ds;
    r.dx = (std::uint16_t)zq_db_keydef;
    int86(0xDC, r);
}

static const unsigned cursor_keys[4] = {0x19, 0x1A, 0x1B, 0x1C};   // up, left, right, down
static const unsigned char cursor_codes[4] = {0x0B, 0x08, 0x0C, 0x0A};

void zq_coursor_char_set(void)
{
    unsigned char def[16];

    if (key_save_held) return;  // keep the definitions from before the first set
    for (int i = 0; i < 4; i++) {
        zq_keydef_get(cursor_keys[i], key_save[i]);
        for (int k = 0; k < 6; k++) def[k] = 0;
        def[0] = cursor_codes[i];
        zq_keydef_set(cursor_keys[i], def);
    }
    zq_keydef_get(0x0A, key_save_f10);
    for (int k = 0; k < 16; k++) def[k] = 0;
    zq_keydef_set(0x0A, def);
    key_save_held = 1;
}

void zq_coursor_char_reset(void)
{
    if (!key_save_held) return;
    for (int i = 0; i < 4; i++) zq_keydef_set(cursor_keys[i], key_save[i]);
    zq_keydef_set(0x0A, key_save_f10);
    key_save_held = 0;
}
