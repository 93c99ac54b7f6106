// The calculator's settings: window place from the command line, then window
// place, tax rate, key bindings and formula keys from the definition file,
// and the rate and memory the host kept from the last run.
#include <cstring>

#include "calculator/zqcal_data.h"
#include "frame/zqa.h"

// Blanks, an optional sign, digits up to the first other character; taken as
// a 16-bit signed number. No digits give 0.
static int read_int(const char* s)
{
    while (*s == ' ' || *s == '\t') s++;
    int neg = 0;
    if (*s == '+' || *s == '-') neg = (*s++ == '-');
    unsigned v = 0;
    while (*s >= '0' && *s <= '9') v = (v * 10u + static_cast<unsigned>(*s++ - '0')) & 0xFFFFu;
    if (neg) v = (0x10000u - v) & 0xFFFFu;
    return v >= 0x8000u ? static_cast<int>(v) - 0x10000 : static_cast<int>(v);
}

int ZQcal_arg(int argc, char** argv)
{
    lx = 17;
    ly = 6;
    static const char colours[7] = {6, 7, 8, 9, 10, 11, 15};
    for (int i = 0; i < 7; i++) ZQca[i] = colours[i];

    // From the last argument down, so that the leftmost of a repeated option wins.
    for (int i = argc - 1; i >= 1; i--) {
        const char* a = argv[i];
        if (a[0] != '/' && a[0] != '-') continue;
        if (a[1] == 0) continue;
        const char* v = (a[2] == '=') ? a + 3 : a + 2;
        if (a[1] == 'X' || a[1] == 'x') {
            lx = read_int(v);
            if (lx < 1 || lx > lx_lim) lx = 17;
        } else if (a[1] == 'Y' || a[1] == 'y') {
            ly = read_int(v);
            if (ly < 1 || ly > ly_lim) ly = 6;
        }
    }
    return 0;
}

// True when s holds a number read_int takes: digits after blanks and a sign.
static int has_number(const char* s)
{
    while (*s == ' ' || *s == '\t') s++;
    if (*s == '+' || *s == '-') s++;
    return *s >= '0' && *s <= '9';
}

// True when s is a number text as the registers hold them: an optional
// sign, digits with at most one point, an optional exponent; at most 17
// characters.
static int is_number_text(const char* s)
{
    int n = 0, digits = 0, points = 0;
    if (s[n] == '-') n++;
    for (; s[n] != 0 && s[n] != 'e'; n++) {
        if (s[n] >= '0' && s[n] <= '9') digits++;
        else if (s[n] == '.' && points == 0) points++;
        else return 0;
    }
    if (s[n] == 'e') {
        n++;
        if (s[n] == '+' || s[n] == '-') n++;
        if (s[n] < '0' || s[n] > '9') return 0;
        while (s[n] >= '0' && s[n] <= '9') n++;
    }
    return digits > 0 && s[n] == 0 && n < 18;
}

int set_athers(void)
{
    char buf[256];
    if (ZQa_get_def_strs("X", buf, 0)) {
        int v = read_int(buf);
        if (v >= 1 && v <= lx_lim) lx = v;
    }
    if (ZQa_get_def_strs("Y", buf, 0)) {
        int v = read_int(buf);
        if (v >= 1 && v <= ly_lim) ly = v;
    }
    // Whole percent, taken as the rate key takes it (16 bits, wrapping).
    if (ZQa_get_def_strs("TAX_RATE", buf, 0) && has_number(buf)) ZQcal_tax = read_int(buf);
    // What the host kept from the program's last run (the window's, the
    // page's), given in the environment: a kept rate wins over TAX_RATE.
    const char* kept = zq_get_env("ZQCALC_KEPT_TAX");
    if (kept != 0 && has_number(kept)) ZQcal_tax = read_int(kept);
    kept = zq_get_env("ZQCALC_KEPT_MEMORY");
    if (kept != 0 && is_number_text(kept)) std::strcpy(ZQcal_mem_start, kept);
    return 0;
}

int ZQcal_def_set(void)
{
    set_athers();
    for (int n = 0; n < 27; n++) set_key_code(n);
    for (int i = 0; i < 10; i++) set_fkey(i);
    return 0;
}
