// Text writing: cell addresses, the Shift JIS write loop straight into text
// VRAM, reading text back, and console output through DOS.
#include "device/machine_io.h"
#include "device/zq_data.h"

using namespace zqio;

// X(type, name, extent, start value): the offset one row below the latest
// xy_conv, and the lead byte waiting for its second byte.
#define ZQ_TEXT_DATA(X)           \
    X(unsigned, disp_adr, , 0)    \
    X(unsigned char, kanji_1, , 0)

ZQ_TEXT_DATA(ZQ_DATA_STATIC)

void zq_text_reset(void) { ZQ_TEXT_DATA(ZQ_DATA_RESET) }

void xy_conv(int x, int y)
{
    disp_adr_start = ((unsigned)(y - 1) * 160u + (unsigned)(x - 1) * 2u) & 0xFFFFu;
    disp_adr = (disp_adr_start + 160u) & 0xFFFFu;
}

static int is_lead(unsigned b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF);
}

unsigned putchr_(int byte, unsigned offset)
{
    unsigned b = (unsigned)byte & 0xFF;

    offset &= 0xFFFF;
    if (clr_flag) {
        pokew(tvram_seg, offset, b);
        return (offset + 2) & 0xFFFF;
    }
    if (kanji_flg) {
        if (b < 0x40 || b == 0x7F || b > 0xFC) {
            // invalid pair: leave one cell as it is, then take the byte afresh
            offset = (offset + 2) & 0xFFFF;
            kanji_flg = 0;
            return putchr_(byte, offset);
        }
        unsigned j1 = kanji_1;
        if (j1 >= 0xA0) j1 -= 0x40;
        j1 = (j1 - 0x70) * 2 - 1;
        unsigned j2 = b;
        if (j2 >= 0x80) j2 -= 1;
        if (j2 >= 0x9E) {
            j1 += 1;
            j2 -= 0x5E;
        }
        j2 -= 0x1F;
        unsigned word = ((j2 & 0xFF) << 8) | ((j1 - 0x20) & 0xFF);
        pokew(tvram_seg, offset, word);
        offset = (offset + 2) & 0xFFFF;
        unsigned row = j1 - 0x20;
        if (row != 9 && row != 10 && row != 11) {
            // right half of a full-width character
            pokew(tvram_seg, offset, word | 0x8000);
            offset = (offset + 2) & 0xFFFF;
        }
        kanji_flg = 0;
        return offset;
    }
    if (is_lead(b)) {
        kanji_1 = (unsigned char)b;
        kanji_flg = 1;
        return offset;
    }
    pokew(tvram_seg, offset, b);
    return (offset + 2) & 0xFFFF;
}

void disp(const char* str, unsigned start)
{
    unsigned offset = start;

    kanji_flg = 0;
    for (; *str != '\0'; str++) offset = putchr_((unsigned char)*str, offset);
}

void zq_print(int x, int y, const char* str)
{
    xy_conv(x, y);
    disp(str, disp_adr_start);
}

int zq_high_rezo_chk(void)
{
    if (peekb(0, BIOS_MACHINE_FLAG) & 0x08) {
        high_rezo = 1;
        tvram_seg = TVRAM_SEG_HI;
        attrib_seg = ATTR_SEG_HI;
        return 1;
    }
    high_rezo = 0;
    tvram_seg = TVRAM_SEG;
    attrib_seg = ATTR_SEG;
    return 0;
}

void zq_getstr(int x, int y, int length, char* buffer)
{
    int n = 0;

    if (x == 0) x = 1;
    if (y == 0) y = 1;
    xy_conv(x, y);
    unsigned offset = disp_adr_start;
    while (n < length) {
        unsigned w = peekw(tvram_seg, offset);
        unsigned lo = w & 0xFF, hi = (w >> 8) & 0xFF;
        if (lo == 0) break;
        if (hi == 0) {
            buffer[n++] = (char)lo;
            offset = (offset + 2) & 0xFFFF;
            continue;
        }
        if (n + 2 > length) break;
        // JIS back to Shift JIS
        unsigned j1 = lo + 0x20, j2 = hi & 0x7F;
        unsigned s1 = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0);
        unsigned s2 = (j1 & 1) ? j2 + (j2 >= 0x60 ? 0x20 : 0x1F) : j2 + 0x7E;
        buffer[n++] = (char)s1;
        buffer[n++] = (char)s2;
        offset = (offset + 4) & 0xFFFF;
    }
    buffer[n] = '\0';
}

void dos_puts(const char* str)
{
    unsigned seg = data_seg();
    unsigned i = 0;

    for (; str[i] != '\0' && i < ZQ_DB_STRING_SIZE - 1; i++) pokeb(seg, zq_db_string + i, (unsigned char)str[i]);
    pokeb(seg, zq_db_string + i, '$');
    Regs r;
    r.ax = 0x0900;
    r.ds = (std::uint16_t)seg;
    r.dx = (std::uint16_t)zq_db_string;
    int86(0x21, r);
}

void zq_disp(char* str)
{
    char* p = str;

    while (*p != '\0') p++;
    *p = '$';
    unsigned seg = data_seg();
    unsigned i = 0;
    for (; i < ZQ_DB_STRING_SIZE - 1 && str[i] != '$'; i++) pokeb(seg, zq_db_string + i, (unsigned char)str[i]);
    pokeb(seg, zq_db_string + i, '$');
    Regs r;
    r.ax = 0x0900;
    r.ds = (std::uint16_t)seg;
    r.dx = (std::uint16_t)zq_db_string;
    int86(0x21, r);
}
