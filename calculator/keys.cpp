// The button table and colours, key codes to buttons, digit entry and window
// moves, and the definition-file readers for key bindings and formula keys.
#include <cstring>

#include "calculator/zqcal_data.h"
#include "frame/zqa.h"

// X(type, name, extent, start value): the digit characters of buttons 0-9.
#define KEYS_DATA(X) X(char, ZQcn, [10], {})

// Turns key codes into button numbers, builds the typed number in the entry register and moves the
// window. ZQcal_iniz fills the button tables and default codes; set_key_code and set_fkey then
// replace single entries from the definition file, so they must run after it or it overwrites
// their bindings and labels. ZQcal_keyin looks each key up through ZQcal_change_key, deals with
// digits, the point and window moves itself, and returns the button number when the caller has to
// act. Button numbers 0-36 are the common index into the position, type and code tables.
KEYS_DATA(ZQ_DATA_STATIC)

void ZQcal_keys_reset(void) { KEYS_DATA(ZQ_DATA_RESET) }

// Labels of buttons 0-26, Shift-JIS.
static const char* const labels[27] = {
    "\x82\x4f" /* ０ */, "\x82\x50" /* １ */, "\x82\x51" /* ２ */, "\x82\x52" /* ３ */,
    "\x82\x53" /* ４ */, "\x82\x54" /* ５ */, "\x82\x55" /* ６ */, "\x82\x56" /* ７ */,
    "\x82\x57" /* ８ */, "\x82\x58" /* ９ */, "\x81\x45" /* ・ */, "AC", "CE", "RM", "CM",
    "M+", "M-", "\x81\xaa" /* ↑ */, "\x81\xab" /* ↓ */, "\x81\xa9" /* ← */,
    "\x81\xa8" /* → */, "\x81\x7c" /* － */, "\x81\x7b" /* ＋ */, "\x81\x7e" /* × */,
    "\x81\x80" /* ÷ */, "\x81\x81" /* ＝ */, "Re",
};

// Columns, rows and types run parallel to the labels, so a button is moved or added in all of them
// at once. Button 10, the point, has column 33, row 13 and type 2, the type of the digits.
static const int cols[27] = {25, 25, 29, 33, 25, 29, 33, 25, 29, 33, 33, 25, 29, 16,
                             20, 16, 20, 16, 16, 16, 20, 33, 37, 37, 37, 37, 37};
static const int rows[27] = {13, 11, 11, 11, 9, 9, 9, 7, 7, 7, 13, 5, 5, 5,
                             5, 7, 7, 9, 13, 11, 11, 5, 9, 7, 5, 11, 13};
static const int types[27] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 3, 4,
                              4, 4, 4, 5, 5, 3, 3, 3, 3, 3, 3, 3, 1};

// Default keys of buttons 10-36: point, HOME/CLR, HELP, INS, DEL, ROLL UP,
// ROLL DOWN, the cursor keys, - + * / =, RETURN, F1-F10.
static const int codes[27] = {
    0x002E, 0x3E00, 0x3F00, 0x3800, 0x3900, 0x3600, 0x3700, 0x3A00, 0x3D00,
    0x3B00, 0x3C00, 0x002D, 0x002B, 0x002A, 0x002F, 0x003D, 0x000D, 0x6200,
    0x6300, 0x6400, 0x6500, 0x6600, 0x6700, 0x6800, 0x6900, 0x6A00, 0x6B00,
};

// Levels (red, green, blue) of the seven colours: NT scheme, normal scheme.
static const int levels_nt[7][3] = {{0, 8, 0}, {8, 0, 0}, {8, 8, 8}, {8, 8, 0},
                                    {8, 0, 8}, {0, 8, 8}, {8, 8, 0}};
static const int levels[7][3] = {{10, 11, 0}, {6, 6, 5}, {2, 2, 2}, {14, 1, 2},
                                 {8, 8, 7}, {3, 3, 3}, {3, 6, 13}};

// The seven colours' levels, by the NT switch. The frame's palette set-up
// shares palette number 15 with them, so the redraw after the screen saver
// programs them again.
void ZQcal_set_color(void)
{
    for (int i = 0; i < 7; i++) {
        // Only the value 1 selects the NT scheme; any other setting gets the normal one.
        const int* l = (ZQd_sys[ZQS_NT] == 1) ? levels_nt[i] : levels[i];
        zq_pal_set(ZQca[i], l[0], l[1], l[2]);
    }
}

void ZQcal_iniz(void)
{
    ZQcal_err = 0;
    ZQcal_err_mark = 0;
    ZQcal_set_color();
    ZQcal_font_set();
    for (int i = 0; i < 27; i++) {
        std::strcpy(ZQch[i], labels[i]);
        ZQcx[i] = cols[i];
        ZQcy[i] = rows[i];
        ZQct[i] = types[i];
    }
    // The formula keys stand in two columns of five: with k = 2, buttons 29 (F3) and 34 (F8) both
    // get row 9. Their labels start empty and stay so unless set_fkey finds a definition.
    for (int k = 0; k < 5; k++) {
        ZQcf[k][0] = 0;
        ZQcf[k + 5][0] = 0;
        ZQcx[27 + k] = 3;
        ZQcy[27 + k] = 5 + 2 * k;
        ZQct[27 + k] = 6;
        ZQcx[32 + k] = 9;
        ZQcy[32 + k] = 5 + 2 * k;
        ZQct[32 + k] = 6;
    }
    for (int k = 0; k < 10; k++) {
        // keyin copies its digits from ZQcn, whose start value is zeros; without this step a digit
        // key would store a terminator instead.
        ZQcn[k] = static_cast<char>('0' + k);
        ZQck[k] = '0' + k;
    }
    for (int i = 10; i < 37; i++) ZQck[i] = codes[i - 10];
    ZQd_sys[ZQS_TEXT_COLOR] = 0;
    ZQd_sys[ZQS_TEXT_ATTR] = 0;
    ZQcal_ope = ZQO_NONE;
}

int ZQcal_change_key(int key)
{
    int ch = key & 0xFF;
    if (ch >= 'a' && ch <= 'z') ch -= 'a' - 'A';
    // Function and cursor keys have a zero low byte and are compared by their whole code: 0x3E00
    // stays 0x3E00 and finds button 11.
    if (ch == 0) ch = key;
    // Tested before the table, so a binding cannot take over these two characters.
    if (ch == '~') return ZQO_ROOT;
    if (ch == '%') return ZQO_PERCENT;
    // With the same code on two buttons, the lower button number wins.
    for (int i = 0; i < 37; i++)
        if (ZQck[i] == ch) return i;
    return ZQO_NO_KEY;
}

// The register on the display.
static char* shown(void) { return ZQcal_d_mode ? ZQcal_acc : ZQcal_ent; }

int ZQcal_keyin(int nkey)
{
    int df = 0, dl = 0;
    char nums[18] = "0.";
    int n = nkey;
    for (;;) {
        int ret = -1;
        unsigned key = ZQa_get_keys(0, 1);
        if (n != ZQO_NO_KEY && n <= ZQO_FORMULA_LAST) {
            ZQcal_show_button(n, 2);
            n = ZQO_NO_KEY;
        }
        if (key == 27) return ZQO_NONE;
        n = ZQcal_change_key(static_cast<int>(key));
        if (n >= ZQO_DIGIT_0 && n <= ZQO_DIGIT_9) {
            if (dl - df < 10) {
                ZQcal_show_button(n, 1);
                nums[dl] = ZQcn[n];
                if (df == 1) {
                    nums[dl + 1] = 0;
                } else {
                    nums[dl + 1] = '.';
                    nums[dl + 2] = 0;
                }
                if (n != 0 || dl != 0) dl++;
                ZQcal_d_mode = 0;
                std::strcpy(ZQcal_ent, nums);
            }
        } else if (n == ZQO_POINT) {
            if (df == 0) {
                ZQcal_show_button(ZQO_POINT, 1);
                if (dl == 0) dl = 1;
                dl++;
                df = 1;
                ZQcal_d_mode = 0;
                std::strcpy(ZQcal_ent, nums);
            }
        } else if ((n >= ZQO_ALL_CLEAR && n <= ZQO_MEMORY_SUBTRACT) || (n >= ZQO_FORMULA_FIRST && n <= ZQO_FORMULA_LAST) ||
                   n == ZQO_ROOT || n == ZQO_PERCENT) {
            ret = n;
        } else if (n >= ZQO_UP && n <= ZQO_RIGHT) {
            if (ZQcal_dsw != 0) {
                if (n == ZQO_UP && ly > 1) {
                    ly--;
                    disp_ZQcal();
                } else if (n == ZQO_DOWN && ly < ly_lim) {
                    ly++;
                    disp_ZQcal();
                } else if (n == ZQO_LEFT && lx > 1) {
                    lx--;
                    disp_ZQcal();
                } else if (n == ZQO_RIGHT && lx < lx_lim) {
                    lx++;
                    disp_ZQcal();
                }
            }
        } else if (n >= ZQO_MINUS && n <= ZQO_DIVIDE) {
            if (n == ZQO_TIMES) std::strcpy(ZQcal_bak, shown());
            if (dl != 0) {
                ret = n;
            } else {
                ZQcal_show_button(n, 1);
                ZQcal_ope = n;
            }
        } else if (n == ZQO_EQUALS) {
            if (ZQcal_ope != ZQO_EQUALS && ZQcal_ope != ZQO_TIMES) std::strcpy(ZQcal_bak, ZQcal_ent);
            ret = ZQO_EQUALS;
        }
        // The panel painted once per key: a digit or the point is shown by
        // this paint; a key handed back is shown by the caller's paint after
        // its work, with nothing in between that reads the panel.
        if (ret != -1) {
            ZQcal_degit_state();
            return ret;
        }
        ZQcal_degit();
    }
}

// Key names a binding may use instead of a character.
static const struct {
    const char* name;
    int code;
} key_names[] = {
    {"RET", 0x000D},    {"TAB", 0x0009}, {"BS", 0x0008},   {"ROLLUP", 0x3600}, {"ROLLDOWN", 0x3700},
    {"INS", 0x3800},    {"DEL", 0x3900}, {"HOME", 0x3E00}, {"HELP", 0x3F00},
};

int set_key_code(int n)
{
    char buf[256];
    if (!ZQa_get_def_strs(ZQch[n], buf, 1)) return 0;
    int code = static_cast<signed char>(buf[0]);
    // A listed name replaces the first-character code: "RET" gives 0x000D, while an unlisted word
    // counts as its first character.
    for (const auto& k : key_names)
        if (std::strcmp(buf, k.name) == 0) code = k.code;
    ZQck[n] = code;
    return 1;
}

int set_fkey(int i)
{
    // '1' + i is right for F1-F9 only; i = 9 would give ':', hence the separate name.
    char name[4] = {'F', static_cast<char>('1' + i), 0, 0};
    if (i == 9) std::strcpy(name, "F10");
    char buf[256];
    if (!ZQa_get_def_strs(name, buf, 0)) return 0;
    // The first four bytes are the key's label, the fifth is skipped, and the formula starts at
    // offset 5.
    ZQa_mid(ZQcf[i], buf, 0, 4);
    ZQa_mid(ZQcp[i], buf, 5, 80);
    return 1;
}
