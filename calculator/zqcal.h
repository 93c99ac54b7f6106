// The calculator: registers and main loop, arithmetic on number texts, the
// button table and key map, formula programs, the display panel with its
// big-digit font, the window and its buttons, and its settings.
#pragma once

// ---- registers and state (ZQCALC)
extern char ZQcal_ent[18];
extern char ZQcal_acc[18];
extern char ZQcal_bak[18];
extern char ZQcal_mem[18];
extern int ZQcal_tax;
extern int ZQcal_ope;
extern int ZQcal_d_mode;
extern int ZQcal_err;
extern int lx, ly;          // the window's place, in text cells
extern int lx_lim, ly_lim;  // its furthest place

// ---- operation codes: what ZQcal_keyin returns and ZQcal_ope holds. Codes
// 0-36 are also indexes of the button table; the state line shows the
// pending one as its number.
enum {
    ZQO_NONE = 0,             // ZQcal_ope: nothing pending; from ZQcal_keyin: ESC
    ZQO_DIGIT_0 = 0,          // 0-9: the digit keys, read by ZQcal_keyin
    ZQO_DIGIT_9 = 9,
    ZQO_POINT = 10,
    ZQO_ALL_CLEAR = 11,
    ZQO_CLEAR_ENTRY = 12,
    ZQO_RECALL = 13,          // RM
    ZQO_CLEAR_MEMORY = 14,    // CM
    ZQO_MEMORY_ADD = 15,      // M+
    ZQO_MEMORY_SUBTRACT = 16, // M-
    ZQO_UP = 17,              // 17-20: the window moved by one text cell
    ZQO_DOWN = 18,
    ZQO_LEFT = 19,
    ZQO_RIGHT = 20,
    ZQO_MINUS = 21,           // 21-24: the four operations
    ZQO_PLUS = 22,
    ZQO_TIMES = 23,
    ZQO_DIVIDE = 24,
    ZQO_EQUALS = 25,          // ZQcal_ope after "=" or the root: the next "=" repeats
    ZQO_RETURN = 26,          // the Re button: nothing
    ZQO_FORMULA_FIRST = 27,   // 27-36: formula slots 0-9
    ZQO_FORMULA_LAST = 36,
    ZQO_TAX_SET = 31,         // ZQcal_ope for one ZQcal_comp only: the tax rate from the operand,
    ZQO_TAX_SHOW = 32,        // the tax rate into the accumulator,
    ZQO_ROOT = 41,            // and the square root; also the "~" key
    ZQO_PERCENT = 42,         // the "%" key: no calculation
    ZQO_NO_KEY = -1,          // a key without a button
};

// ---- button table
extern int ZQck[37];
extern int ZQct[37];
extern int ZQcx[37];
extern int ZQcy[37];
extern char ZQch[27][3];
extern char ZQcf[10][5];
extern char ZQcp[10][81];

// The program's entry: what `main` does on DOS (start the frame, draw
// the window, run until ESC, give the screen back). Returns 0 to DOS.
int zqcalc_main(int argc, char** argv);

int ZQcal_main(void);
int ZQcal_redisp(void);
void ZQcal_comp(char* num);
// Number texts: the value of a text (leading blanks, sign, digits, point,
// exponent; no number reads 0), and the ten-digit result text of a value
// (at most 17 characters and the terminator; returns 0 for a value that is not
// finite, leaving `txt` alone).
double ZQcal_atof(const char* txt);
int ZQcal_ftoa(double v, char* txt);
void ZQcal_iniz(void);
void ZQcal_set_color(void);
int ZQcal_change_key(int key);
int ZQcal_keyin(int nkey);
int set_key_code(int n);
int set_fkey(int i);
int ZQcal_command(int n, char* nums);
int set_token(const char* src, char* obj);
void repolish(void);
void repol_LV1(void);
void repol_base(void);
int pol_calc(char* ans);
// Formula text `src` in the reverse Polish order the formula keys run it,
// its tokens separated by blanks ("E 100 T + * 100 /"), into `out` of
// `size` bytes. Returns 0 when the whole text is one formula, 1 for a
// character outside the formula alphabet (nothing is run; `out` empty), 2
// for a syntax error (`out` holds only the first operand, the result such a
// formula gives, or nothing), 3 when tokens follow a complete formula (they
// are ignored), -1 when `out` is too small. The calculator's state is left
// as it was.
int ZQcal_formula_order(const char* src, char* out, int size);
// What a formula key with program `src` shows when pressed just after the
// number `typed` (a register text such as "1000."), worked out by the
// calculator and then forgotten: the text shown into `shown` (18 bytes),
// the tax rate after it into `tax` (may be null). Returns 1 when the key
// leaves the calculator in its error state, else 0.
int ZQcal_try_formula(const char* src, const char* typed, char* shown, int* tax);
void ZQcal_formula_reset(void);
void ZQcal_font_set(void);
void ZQcal_putf(int x, int y, int fno);
// The panel painted from the registers; ZQcal_degit_state makes only the
// paint's changes to the registers and the error state, without drawing.
void ZQcal_degit(void);
void ZQcal_degit_state(void);
void disp_ZQcal(void);
void ZQcal_win(void);
void ZQcal_bottan(int typ, int gx, int gy, int rev);
// Button i of the table at its place in the window: rev 0 whole and released,
// 1 pressed, 2 released again.
void ZQcal_show_button(int i, int rev);
int ZQcal_arg(int argc, char** argv);
int ZQcal_def_set(void);
int set_athers(void);

// ---- the calculator's module data back to its start values (for in-process runs)
void ZQcal_reset_state(void);
