// The application frame shared by every program of the suite: start and end,
// frame options and directories, the definition files and the settings table,
// screen set-up and restore with the DOS function-key table, the key wait with
// clock, key click and screen saver, string helpers and coloured text.
#pragma once

// ---- settings table and strings inside it (ZQA)
extern signed char ZQd_sys[400];
extern char* ZQd_def_name;     // ZQd_sys + 61, 13 bytes
extern char* ZQd_add_name;     // ZQd_sys + 74, 13 bytes
extern char* ZQd_pr_def_name;  // ZQd_sys + 87, 13 bytes
extern char* ZQd_editor;       // ZQd_sys + 100, 31 bytes
extern char* ZQd_saver;        // ZQd_sys + 131, 31 bytes
extern char* ZQd_sysdate;      // ZQd_sys + 162, 11 bytes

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

// ---- DOS function-key table
extern unsigned char ZQd_key_table[788];
extern unsigned char kbuf[17];

// ---- key wait and saver
extern int Svh, Svm, Svs;
extern unsigned Sv_time;
extern int Svf;
extern unsigned Sv_last;  // the step count of the latest clock reading, to see midnight pass
extern unsigned Sv_days;  // steps added for each midnight passed since the timer was armed
extern signed char ZQd_eds[13];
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
