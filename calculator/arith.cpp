// Arithmetic on number texts: reading a text as a value, the ten-digit result
// text, and ZQcal_comp, which carries the pending operation out on the
// accumulator.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "calculator/zqcal_data.h"

// Only the plain decimal form counts as a number: no "inf", no "nan", no hex,
// which strtod alone would accept.
double ZQcal_atof(const char* txt)
{
    char buf[96];
    int n = 0;
    const char* p = txt;
    while (*p == ' ' || *p == '\t') p++;
    if (*p == '+' || *p == '-') buf[n++] = *p++;
    int digits = 0;
    while (*p >= '0' && *p <= '9' && n < 80) { buf[n++] = *p++; digits++; }
    if (*p == '.' && n < 80) {
        buf[n++] = *p++;
        while (*p >= '0' && *p <= '9' && n < 80) { buf[n++] = *p++; digits++; }
    }
    if (digits == 0) return 0.0;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        if (*q == '+' || *q == '-') q++;
        if (*q >= '0' && *q <= '9') {
            buf[n++] = 'e';
            p++;
            if (*p == '+' || *p == '-') buf[n++] = *p++;
            while (*p >= '0' && *p <= '9' && n < 94) buf[n++] = *p++;
        }
    }
    buf[n] = 0;
    return std::strtod(buf, nullptr);
}

// Ten significant digits; fixed form for decimal exponents -4..9, else the
// exponent form with at least two exponent digits. Zero (also -0) is "0".
int ZQcal_ftoa(double v, char* txt)
{
    if (!std::isfinite(v)) return 0;
    if (v == 0.0) {
        std::strcpy(txt, "0");
        return 1;
    }
    // Ten significant digits in the exponent form, as "%.9e" writes them:
    // rounded, the carry going into the exponent (9999999999.5 becomes
    // 1.000000000e+10).
    char e[40];
#ifdef __EMSCRIPTEN__
    std::snprintf(e, sizeof e, "%.9e", v);  // its C++ library has no to_chars for double
#else
    *std::to_chars(e, e + sizeof e - 1, v, std::chars_format::scientific, 9).ptr = 0;
#endif
    const char* p = e;
    int neg = 0;
    if (*p == '-') { neg = 1; p++; }
    char dig[10];
    int nd = 0;
    for (; *p && *p != 'e'; p++)
        if (*p >= '0' && *p <= '9' && nd < 10) dig[nd++] = *p;
    int x = (*p == 'e') ? std::atoi(p + 1) : 0;
    int last = 9;  // last significant digit after dropping trailing zeros
    while (last > 0 && dig[last] == '0') last--;

    char* o = txt;
    if (neg) *o++ = '-';
    if (x < -4 || x >= 10) {
        *o++ = dig[0];
        if (last > 0) {
            *o++ = '.';
            for (int i = 1; i <= last; i++) *o++ = dig[i];
        }
        // A double's decimal exponent lies within -324..308.
        int ax = x < 0 ? -x : x;
        *o++ = 'e';
        *o++ = x < 0 ? '-' : '+';
        if (ax >= 100) *o++ = static_cast<char>('0' + ax / 100);
        *o++ = static_cast<char>('0' + ax / 10 % 10);
        *o++ = static_cast<char>('0' + ax % 10);
        *o = 0;
        return 1;
    }
    if (x < 0) {
        *o++ = '0';
        *o++ = '.';
        for (int i = 0; i < -x - 1; i++) *o++ = '0';
        for (int i = 0; i <= last; i++) *o++ = dig[i];
    } else {
        for (int i = 0; i <= x; i++) *o++ = dig[i];
        if (last > x) {
            *o++ = '.';
            for (int i = x + 1; i <= last; i++) *o++ = dig[i];
        }
    }
    *o = 0;
    return 1;
}

// The tax rate from the digits before the point, wrapped to 16 bits signed.
static int tax_of(const char* num)
{
    const char* p = num;
    while (*p == ' ' || *p == '\t') p++;
    int neg = 0;
    if (*p == '+' || *p == '-') neg = (*p++ == '-');
    unsigned v = 0;
    while (*p >= '0' && *p <= '9') v = (v * 10u + static_cast<unsigned>(*p++ - '0')) & 0xFFFFu;
    if (neg) v = (0x10000u - v) & 0xFFFFu;
    return v >= 0x8000u ? static_cast<int>(v) - 0x10000 : static_cast<int>(v);
}

// Stores the result text of v in the accumulator; a value beyond the range
// of a double leaves the accumulator alone and locks the calculator with the
// error indicator, as a zero divisor does.
static void set_result(double v)
{
    char t[18];
    if (!ZQcal_ftoa(v, t)) {
        ZQcal_err = 1;
        ZQcal_err_mark = 1;
        return;
    }
    std::strcpy(ZQcal_acc, t);
}

void ZQcal_comp(char* num)
{
    ZQcal_d_mode = 1;
    double a = ZQcal_atof(ZQcal_acc);
    double b = ZQcal_atof(num);
    switch (ZQcal_ope) {
    case ZQO_NONE:
    case ZQO_EQUALS:
        if (num != ZQcal_acc) std::snprintf(ZQcal_acc, sizeof ZQcal_acc, "%s", num);
        break;
    case ZQO_MINUS: set_result(a - b); break;
    case ZQO_PLUS: set_result(a + b); break;
    case ZQO_TIMES: set_result(a * b); break;
    case ZQO_DIVIDE:
        // No quotient: the error state with its indicator, the accumulator
        // keeping its value.
        if (b != 0.0) {
            set_result(a / b);
        } else {
            ZQcal_err = 1;
            ZQcal_err_mark = 1;
        }
        break;
    case ZQO_TAX_SET: ZQcal_tax = tax_of(num); break;
    case ZQO_TAX_SHOW: std::snprintf(ZQcal_acc, sizeof ZQcal_acc, "%d", ZQcal_tax); break;
    case ZQO_ROOT:
        // No real root of a negative value: show the root of its size with
        // the error indicator, as pocket machines do.
        if (b < 0.0) {
            set_result(std::sqrt(-b));
            ZQcal_err = 1;
            ZQcal_err_mark = 1;
        } else {
            set_result(std::sqrt(b));
        }
        break;
    default: break;
    }
    if (!std::strchr(ZQcal_acc, '.')) {
        size_t n = std::strlen(ZQcal_acc);
        if (n < sizeof ZQcal_acc - 1) {
            ZQcal_acc[n] = '.';
            ZQcal_acc[n + 1] = 0;
        }
    }
}
