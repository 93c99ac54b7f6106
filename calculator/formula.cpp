// The formula keys: special forms (tax rate, square root, no calculation) and
// formulas over E and T, tokenised, turned into reverse Polish order by
// recursive descent and evaluated on a stack of number texts.
#include <cstdio>
#include <cstring>

#include "calculator/zqcal_data.h"

// A definition value holds at most 80 bytes, so a formula has at most 80
// characters: at most 80 tokens, each with its terminator, plus the end marker.
// X(type, name, extent, start value): the tokens, the formula in reverse
// Polish order and the operator stack, as pointers into the tokens, their
// positions, and the error flag of the evaluation.
#define FORMULA_DATA(X)         \
    X(char, obj, [256], {})     \
    X(char*, rpp, [81], {})     \
    X(char*, sen, [81], {})     \
    X(int, rp, , 0)             \
    X(int, sp, , 0)             \
    X(int, efg, , 0)

FORMULA_DATA(ZQ_DATA_STATIC)

// Stack entries are wide enough for any token of a formula, and results are
// at most 17 characters.
enum { NST_DEPTH = 81, NST_WIDTH = 82 };

void ZQcal_formula_reset(void) { FORMULA_DATA(ZQ_DATA_RESET) }

int set_token(const char* src, char* area)
{
    int wp = 0, nt = 0, innum = 0;
    for (const char* p = src; *p && nt < 80; p++) {
        char c = *p;
        if (std::strchr("()*+-/ET", c)) {
            if (innum) {
                area[wp++] = 0;
                innum = 0;
            }
            rpp[nt++] = area + wp;
            area[wp++] = c;
            area[wp++] = 0;
        } else if ((c >= '0' && c <= '9') || c == '.') {
            if (!innum) {
                rpp[nt++] = area + wp;
                innum = 1;
            }
            area[wp++] = c;
        } else {
            ZQcal_err = 1;
            break;
        }
    }
    area[wp] = 0;
    if (innum) wp++;  // the number's terminator is the one just stored
    area[wp] = 0;
    rpp[nt] = area + wp;
    return nt;
}

static int is_tok(const char* t, char c) { return t[0] == c && t[1] == 0; }

void repol_base(void)
{
    if (efg) return;
    char* t = rpp[rp];
    if (is_tok(t, '(')) {
        rp++;
        repolish();
        if (is_tok(rpp[rp], ')')) rp++;
        else efg = 1;
    } else if ((t[0] >= '0' && t[0] <= '9') || is_tok(t, 'E') || is_tok(t, 'T')) {
        sen[sp++] = t;
        rp++;
    } else {
        efg = 2;
    }
}

void repol_LV1(void)
{
    if (efg) return;
    repol_base();
    while (is_tok(rpp[rp], '*') || is_tok(rpp[rp], '/')) {
        char* op = rpp[rp];
        rp++;
        repol_base();
        if (efg) return;
        sen[sp++] = op;
    }
}

void repolish(void)
{
    if (efg) return;
    repol_LV1();
    while (is_tok(rpp[rp], '+') || is_tok(rpp[rp], '-')) {
        char* op = rpp[rp];
        rp++;
        repol_LV1();
        if (efg) return;
        sen[sp++] = op;
    }
}

static void push_text(char (*nst)[NST_WIDTH], int& n, const char* t)
{
    std::strncpy(nst[n], t, NST_WIDTH - 1);
    nst[n][NST_WIDTH - 1] = 0;
    n++;
}

// Evaluates sen into ans. Returns 1 with a result; -1 for none because of a
// zero divisor or a value beyond the range of a double (both set the error
// indicator, as the keys do); 0 when the stack stayed empty (the parse
// failed before the first operand).
int pol_calc(char* ans)
{
    char nst[NST_DEPTH][NST_WIDTH];
    int n = 0;
    int ok = 1;
    for (int i = 0; i < sp; i++) {
        const char* t = sen[i];
        if (t[1] == 0 && std::strchr("*+-/", t[0])) {
            if (n < 2) {
                efg = 1;
            } else {
                double a = ZQcal_atof(nst[n - 2]);
                double b = ZQcal_atof(nst[n - 1]);
                double r = 0.0;
                switch (t[0]) {
                case '*': r = a * b; break;
                case '+': r = a + b; break;
                case '-': r = a - b; break;
                default:
                    if (b == 0.0) ok = 0;
                    else r = a / b;
                    break;
                }
                if (ok && !ZQcal_ftoa(r, nst[n - 2])) ok = 0;
                n--;
                if (!ok) {
                    ZQcal_err_mark = 1;
                    return -1;
                }
            }
        } else if (is_tok(t, 'E')) {
            push_text(nst, n, ans);
        } else if (is_tok(t, 'T')) {
            char tt[8];
            std::snprintf(tt, sizeof tt, "%d", ZQcal_tax);
            push_text(nst, n, tt);
        } else {
            push_text(nst, n, t);
        }
        if (efg) break;
    }
    if (n == 0) return 0;
    // A literal longer than a register is held as its value.
    if (std::strlen(nst[0]) > 17) {
        if (!ZQcal_ftoa(ZQcal_atof(nst[0]), ans)) {
            ZQcal_err_mark = 1;
            return -1;
        }
        return 1;
    }
    std::strcpy(ans, nst[0]);
    return 1;
}

// A formula key's program `s` on `nums`, as ZQcal_command runs slot n.
static int run_program(const char* s, char* nums)
{
    sp = 0;
    rp = 0;
    efg = 0;
    if (s[0] == 0) return 0;
    if (s[0] == '$') {
        static char empty[1];
        empty[0] = 0;
        if (s[1] == 'T' || s[1] == 't') {
            if (ZQcal_d_mode == 0) {
                ZQcal_ope = ZQO_TAX_SET;
                ZQcal_comp(nums);
                ZQcal_d_mode = 0;
            } else {
                ZQcal_ope = ZQO_TAX_SHOW;
                ZQcal_comp(empty);
                ZQcal_d_mode = 1;
            }
            ZQcal_ope = ZQO_NONE;
        } else if (s[1] == 'X' || s[1] == 'x') {
            ZQcal_ope = ZQO_TAX_SHOW;
            ZQcal_comp(empty);
            ZQcal_d_mode = 1;
            ZQcal_ope = ZQO_NONE;
        }
        return 0;
    }
    if (s[0] == '%') return ZQO_PERCENT;
    if (s[0] == '~') return ZQO_ROOT;

    ZQcal_d_mode = 1;
    set_token(s, obj);
    if (ZQcal_err) return 0;
    repolish();
    // No result: the accumulator keeps its value. Only a failed calculation
    // locks; a parse that found no operand at all is a syntax error like any
    // other, with no error state.
    const int got = pol_calc(nums);
    if (got < 0) ZQcal_err = 1;
    if (got <= 0) return 0;
    std::strcpy(ZQcal_acc, nums);
    return 0;
}

int ZQcal_command(int n, char* nums) { return run_program(ZQcp[n], nums); }

int ZQcal_formula_order(const char* src, char* out, int size)
{
    const int err = ZQcal_err;
    ZQcal_err = 0;
    sp = 0;
    rp = 0;
    efg = 0;
    set_token(src, obj);
    int status = 0;
    if (ZQcal_err) {
        status = 1;
        sp = 0;
    } else {
        repolish();
        if (efg) {
            status = 2;
            if (sp > 1) sp = 1;  // the evaluation stops after the first entry
        } else if (rpp[rp][0]) {
            status = 3;
        }
    }
    ZQcal_err = err;
    int at = 0;
    if (size > 0) out[0] = 0;
    for (int i = 0; i < sp; i++) {
        const int n = std::snprintf(out + at, static_cast<size_t>(size > at ? size - at : 0), "%s%s", i ? " " : "", sen[i]);
        if (n < 0 || at + n >= size) return -1;
        at += n;
    }
    return status;
}

int ZQcal_try_formula(const char* src, const char* typed, char* shown, int* tax)
{
    char ent[18], acc[18], bak[18];
    std::strcpy(ent, ZQcal_ent);
    std::strcpy(acc, ZQcal_acc);
    std::strcpy(bak, ZQcal_bak);
    const int saved_tax = ZQcal_tax, ope = ZQcal_ope, d_mode = ZQcal_d_mode;
    const int err = ZQcal_err, mark = ZQcal_err_mark;

    // The number just typed, nothing pending, as after AC.
    std::snprintf(ZQcal_ent, sizeof ZQcal_ent, "%s", typed);
    std::strcpy(ZQcal_acc, "0.");
    ZQcal_ope = ZQO_NONE;
    ZQcal_d_mode = 0;
    ZQcal_err = 0;
    ZQcal_err_mark = 0;
    char nums[18];
    std::strcpy(nums, ZQcal_ent);
    if (run_program(src, nums) == ZQO_ROOT) {  // as the main loop does with the root
        ZQcal_comp(ZQcal_ent);
        ZQcal_ope = ZQO_ROOT;
        ZQcal_comp(ZQcal_acc);
    }
    std::strcpy(shown, ZQcal_d_mode ? ZQcal_acc : ZQcal_ent);
    if (tax) *tax = ZQcal_tax;
    const int failed = ZQcal_err || ZQcal_err_mark || std::strchr(shown, 'e') != nullptr;

    std::strcpy(ZQcal_ent, ent);
    std::strcpy(ZQcal_acc, acc);
    std::strcpy(ZQcal_bak, bak);
    ZQcal_tax = saved_tax;
    ZQcal_ope = ope;
    ZQcal_d_mode = d_mode;
    ZQcal_err = err;
    ZQcal_err_mark = mark;
    return failed;
}
