// The display panel: big glyphs at text-cell positions, and the whole panel
// painted from the registers (value, sign, point, group marks, indicators,
// exponent and memory texts).
#include <cstring>

#include "calculator/zqcal_data.h"
#include "frame/zqa.h"

void ZQcal_putf(int x, int y, int fno)
{
    zq_gr_char_print(x, ZQd_gy_line * (y - 1), ZQcal_font[fno], 16, 32, ZQca[2]);
}

// A glyph left of the screen would be drawn before the start of the planes;
// the calculator's own texts never reach there.
static void put_digit(int x, int y, int fno)
{
    if (x >= 1) ZQcal_putf(x, y, fno);
}

// The memory text ends in column lx+38 and is at most as long as a register text.
enum { LONGEST_REGISTER_TEXT = 17 };

// A value in exponent form stays whole in its register, so that every later
// repaint and every calculation with it sees the exponent; only the mantissa
// drawn is cut. It locks the calculator with the indicator shown until AC or
// CE, whichever register is on the display meanwhile. A fixed-form value
// keeps the twelve characters shown.
void ZQcal_degit_state(void)
{
    char* reg = ZQcal_d_mode ? ZQcal_acc : ZQcal_ent;
    size_t kept = 0;  // as much of the register as the paint reads
    while (kept < LONGEST_REGISTER_TEXT && reg[kept] != 0) kept++;
    if (std::memchr(reg, 'e', kept)) {
        ZQcal_err = 1;
        ZQcal_err_mark = 1;
    } else if (std::strlen(reg) > 11) {
        reg[12] = 0;
    }
}

void ZQcal_degit(void)
{
    const int g = ZQd_gy_line;
    char* reg = ZQcal_d_mode ? ZQcal_acc : ZQcal_ent;
    ZQcal_degit_state();

    zq_cls_box(lx + 39 - LONGEST_REGISTER_TEXT, ly + 1, lx + 40, ly + 1);
    zq_gboxf(8 * lx + 17, g * ly - 1, 8 * lx + 204, g * (ly + 3) - 7, ZQca[0]);

    int len = static_cast<int>(std::strlen(ZQcal_mem));
    ZQa_putstr(lx + 28 + (11 - len), ly + 1, ZQd_sys[ZQS_TEXT_COLOR], ZQd_sys[ZQS_TEXT_ATTR], ZQcal_mem);
    if (std::strcmp(ZQcal_mem, "0.") != 0) ZQcal_putf(lx + 19, ly, 24);

    zq_cls_box(lx + 4, ly + 1, lx + 18, ly + 1);
    char num[LONGEST_REGISTER_TEXT + 1];
    size_t kept = 0;  // as much of the register as num holds
    while (kept < sizeof num - 1 && reg[kept] != 0) kept++;
    std::memcpy(num, reg, kept);
    num[kept] = 0;
    char* e = std::strchr(num, 'e');
    if (e) {
        ZQcal_putf(lx + 5, ly, 25);
        ZQa_putstr(lx + 7, ly + 1, ZQd_sys[ZQS_TEXT_COLOR], ZQd_sys[ZQS_TEXT_ATTR], e + 1);
        *e = 0;
        if (std::strlen(num) > 10) num[11] = 0;
    }

    const char* p = num;
    int neg = 0;
    if (*p == '-') {
        neg = 1;
        p++;
    }
    const char* dot = std::strrchr(p, '.');
    int dl = dot ? static_cast<int>(dot - p) : static_cast<int>(std::strlen(p));
    const char* fdeg = dot ? dot + 1 : p + dl;
    int fl = static_cast<int>(std::strlen(fdeg));

    // Only 0-9 have glyphs: a value with any other character (a formula's
    // literal with two points) shows the error indicator instead of digits.
    // It is no error state: the value reads as far as it is a number.
    int bad = 0;
    for (int i = 0; i < dl; i++)
        if (p[i] < '0' || p[i] > '9') bad = 1;
    for (int i = 0; i < fl; i++)
        if (fdeg[i] < '0' || fdeg[i] > '9') bad = 1;
    if ((bad || (ZQcal_err && ZQcal_err_mark)) && !e) ZQcal_putf(lx + 5, ly, 25);

    if (!bad) {
        int ds = 11 - dl - fl;
        if (neg) put_digit(lx + 2 + 2 * ds, ly + 2, 16);
        int dc = (3 - dl % 3) % 3;
        int dx = lx + 4 + 2 * ds;
        for (int i = 0; i < dl; i++) {
            dx = lx + 4 + 2 * (ds + i);
            put_digit(dx, ly + 2, p[i] - '0');
            if (dc > 2) {
                put_digit(dx, ly + 2, 18);
                dc = 0;
            }
            dc++;
        }
        if (dot && dl > 0) put_digit(dx, ly + 2, 17);
        for (int i = 0; i < fl; i++) put_digit(lx + 4 + 2 * (ds + dl + i), ly + 2, fdeg[i] - '0');
    }

    if (ZQcal_ope >= ZQO_MINUS && ZQcal_ope <= ZQO_DIVIDE) ZQcal_putf(lx + 23, ly, ZQcal_ope - 2);
}
