// The application frame shared by every program of the suite: start and end,
// frame options and directories, the definition files and the settings table,
// screen set-up and restore with the DOS function-key table, the key wait with
// clock, key click and screen saver, string helpers and coloured text.
#pragma once

// ---- settings table and strings inside it (ZQA)
// The entries of ZQd_sys. Unnamed entries (14, 17, 18, 57: the window
// toolkit's; 58 and from 173 on) stay 0 in this program.
enum {
    ZQS_FILE_ORDER = 0,      // 0 the shared definition file searched first, 1 the own file
    ZQS_ADDIN = 1,           // 1 when started as another program's add-in
    ZQS_GRAPHICS = 2,        // 0 off, 1 on, 2 on because the program needs them; 10, 11 a G option
    ZQS_KEY_CLICK = 3,       // 1: a click on every key
    ZQS_SWITCH_E = 4,        // switches E+ and I+, kept for the rest of the suite
    ZQS_SWITCH_I = 5,
    ZQS_KEY_PREFIX = 6,      // 1: keys looked up as the program's base name, "_", key
    ZQS_DEF_STATE = 7,       // shared file: 0 not loaded, 1 start-up dir, 2 ZQDEF dir, 9 through PATH
    ZQS_ADD_STATE = 8,       // own file: 0 not loaded, 1 start-up dir, 2 ZQDEF dir
    ZQS_DATE_ON = 9,         // 1: the date shown during the key wait
    ZQS_TIME_ON = 10,        // 1: the time shown
    ZQS_CMODE = 11,          // copies of the screen flags after the set-up
    ZQS_VTEXT = 12,
    ZQS_30N = 13,
    ZQS_GY_LINE = 15,
    ZQS_TLINE = 16,
    ZQS_DATE_X = 19,         // the date's text column and row
    ZQS_DATE_Y = 20,
    ZQS_TIME_X = 21,         // the time's text column and row
    ZQS_TIME_Y = 22,
    ZQS_SAVER_TIME = 23,     // minutes idle before the screen saver; 0 none
    // palette numbers of the seven frame colours, named after their normal
    // colour: black (shadows), dark and light grey (bevels), cyan (titles),
    // pink, green, yellow
    ZQS_PAL_BLACK = 24,
    ZQS_PAL_DARK = 25,
    ZQS_PAL_LIGHT = 26,
    ZQS_PAL_CYAN = 27,
    ZQS_PAL_PINK = 28,
    ZQS_PAL_GREEN = 29,
    ZQS_PAL_YELLOW = 60,
    ZQS_TEXT_COLOR = 30,     // the standard text colour and attribute
    ZQS_TEXT_ATTR = 31,
    ZQS_GR_TITLE_COLOR = 32, // the graphic title's palette number
    // the colour keys of the definition files, by key
    ZQS_TITLE_COLOR = 33,
    ZQS_BACK_COLOR_R = 34,   // the background's red, green, blue (0-15)
    ZQS_BACK_COLOR_G = 35,
    ZQS_BACK_COLOR_B = 36,
    ZQS_LINE_COLOR = 37,
    ZQS_DIR_COLOR = 38,
    ZQS_HIDDEN_COLOR = 39,
    ZQS_SYSTEM_COLOR = 40,
    ZQS_R_ONLY_COLOR = 41,
    ZQS_NORMAL_COLOR = 42,
    ZQS_VOL_COLOR = 43,
    ZQS_INFO_COLOR = 44,
    ZQS_INFO_DATA_COLOR = 45,
    ZQS_FUNC_COMMAND = 46,
    ZQS_UNDER_TITLE = 47,
    ZQS_ERROR_MES = 48,
    ZQS_WARNING_MES = 49,
    ZQS_GUIDE_MES = 50,
    ZQS_WIN_TITLE = 51,
    ZQS_DATE_COLOR = 52,     // date and time: colour and attribute
    ZQS_DATE_ATTR = 53,
    ZQS_TOKEI_COLOR = 54,
    ZQS_TOKEI_ATTR = 55,     // a copy of the text attribute, not read
    ZQS_NT = 56,             // 1: the alternative palette
    ZQS_SAVER_KIND = 59,     // 0 SAVER_PRO run as a program, else the program's own saver
    // where the strings stand
    ZQS_DEF_NAME = 61,       // 13 bytes
    ZQS_ADD_NAME = 74,       // 13 bytes
    ZQS_PR_DEF_NAME = 87,    // 13 bytes
    ZQS_EDITOR = 100,        // 31 bytes
    ZQS_SAVER = 131,         // 31 bytes
    ZQS_SYSDATE = 162,       // 11 bytes
    ZQS_ENTRIES = 400
};

extern signed char ZQd_sys[ZQS_ENTRIES];
extern char* ZQd_def_name;     // ZQd_sys + ZQS_DEF_NAME
extern char* ZQd_add_name;     // ZQd_sys + ZQS_ADD_NAME
extern char* ZQd_pr_def_name;  // ZQd_sys + ZQS_PR_DEF_NAME
extern char* ZQd_editor;       // ZQd_sys + ZQS_EDITOR
extern char* ZQd_saver;        // ZQd_sys + ZQS_SAVER
extern char* ZQd_sysdate;      // ZQd_sys + ZQS_SYSDATE

extern char ZQd_boot_dir[61];
extern char ZQd_def_dir[61];
extern char ZQd_tmp_dir[61];
extern unsigned ZQd_def_buf;  // segment of the shared file's block, 0 when none
extern unsigned ZQd_add_buf;  // segment of the own file's block, 0 when none

// ---- screen flags
extern signed char ZQd_cmode;
extern signed char ZQd_30n;
extern signed char ZQd_vtext;
extern signed char ZQd_tline;
extern signed char ZQd_gy_line;

// ---- key wait and saver
extern signed char ZQd_eds[13];  // entry 2 the last key's shift state masked by entry 12
extern void (*ZQa_in_saver)(void);
extern int (*ZQa_cls_prg)(void);

// ---- lifecycle
int ZQa_begin(int argc, char** argv);
void ZQa_close(void);
void ZQa_iniz(void);
int ZQa_arg(int argc, char** argv);
void ZQa_get_sysdate(void);
void ZQa_get_boot_dir(void);
void ZQa_get_def_dir(void);
void ZQa_get_tmp_dir(void);
void set_dir(const char* pdir, char* dir);

// ---- definition files
// The most of a definition file that is read; longer files are read only this far.
constexpr unsigned ZQA_DEF_BYTES = 32768;
void ZQa_get_def(void);
int ZQa_def_search(char* ch);
int ZQa_buf_search(unsigned bseg, const char* str, char* buf, int flg);
int ZQa_get_def_strs(const char* ch, char* ret, int flg);
int ZQa_get_def_values(const char* str, int dft);
int ZQa_get_def_status(const char* strt, const char* strf);
void ZQa_free_def(void);

// ---- screen set-up and restore
void ZQa_set_crt(int addin_mode);
void ZQa_reset_crt(int addin_mode);
void ZQa_set_palette(void);
void ZQa_save_key_table(void);
void ZQa_load_key_table(void);
void ZQa_dos_keyset(unsigned key, const unsigned char* buf);
void ZQa_set_key_table(void);

// ---- key wait, saver, clock, beep
unsigned ZQa_get_keys(int typ, int svf);
int ZQa_check_call_time(int svf);
void ZQa_set_call_time(void);
// While the key wait polls the keyboard: hundredths of a second from the
// time of day h:m:s.hs until the wait next acts without a key (the saver's
// deadline; the next second while the date or time is shown), 0 when only
// a key ends the wait. -1 at any other time. Answers from the frame's data,
// so that a host may let that much time pass at once.
int ZQa_next_deadline(int h, int m, int s, int hs);
void ZQa_call_saver(void);
void ZQa_time_date(void);
void ZQa_beep(int tone);

// ---- coloured text
void ZQa_putstr(int tx, int ty, int tc, int ta, const char* ch);

// ---- far string helpers (ZQATF)
void ZQa_scpy(char* dch, const char* sch, int len);
void ZQa_scat(char* dch, const char* sch);
char* ZQa_srch(const char* str, int ch, int dr);
int ZQa_slen(const char* ch);
void ZQa_itoa(unsigned n, char* ch, int len);
int ZQa_atoi(const char* ch);
int ZQa_mid(char* str1, const char* str2, int pos, int len);
void ZQa_padchr(char* str, int slen, int pos, int ch);

// ---- the frame's module data back to its start values (for in-process runs)
void ZQa_reset_state(void);
