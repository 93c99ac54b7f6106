// The suite library's device layer: text screen, graphics, keyboard and break
// keys, clock and beeper, memory blocks, environment and files, text modes,
// cursor and DOS key definitions. Routines reach the PC-9801 only through the
// machine's memory, ports and software interrupts.
#pragma once

#include <cstring>

// ---- text screen (ZQ_TEXT, PRINT, PUT)
void xy_conv(int x, int y);
void zq_print(int x, int y, const char* str);
void disp(const char* str, unsigned start);
unsigned putchr_(int byte, unsigned offset);
void zq_cls_box(int x1, int y1, int x2, int y2);
void zq_color_box(int x1, int y1, int x2, int y2, int color, int attr);
int zq_txt_store(int x1, int y1, int x2, int y2);
void zq_txt_restore(void);
int zq_high_rezo_chk(void);
void zq_get_text_color(int x, int y, int* color, int* attr);
void zq_getstr(int x, int y, int length, char* buffer);
void zq_disp(char* str);
void crt_clr(unsigned start, int width, int height);
void iro_tuke(unsigned offset, int attr, int count);

// ---- graphics drawing (ZQGR, GR_CHAR)
void zq_line(int x1, int y1, int x2, int y2, int color);
void zq_gboxf(int x1, int y1, int x2, int y2, int color);
void zq_gbox(int x1, int y1, int x2, int y2, int lcolor, int tcolor, int rcolor, int bcolor);
void zq_gr_char_print(int x, int y, const unsigned char* bitmap, int width, int height, int color);
int zq_gline(void);
void gr_setup(void);

// ---- graphics screen control and save (ZQ_SWAP)
void zq_gon(void);
void zq_goff(void);
void zq_gcls(void);
void g_vram_clr(int mode);
void zq_grpage(int bank);
void zq_gwpage(int bank);
void zq_pal_set(int entry, int red, int green, int blue);
void zq_pal_default(void);
void zq_gdigital(void);
void zq_gmode(int lines);
int zq_gr_store(int x1, int y1, int x2, int y2);
void zq_gr_restore(void);

// ---- keyboard and break keys (KEY, STOP)
unsigned zq_get_key(void);
int zq_ksens(void);
void zq_key_clr_h(void);
void zq_key_clr_l(void);
void zq_stop_off(void);
void zq_stop_on(void);
unsigned zq_get_key_stop(void);
unsigned zq_fast_get_key(void);
void zq_int24(void);
void zq_int24_res(void);
unsigned get_key_code(void);
int get_al_input(void);  // the character, or -1 when none was waiting
void dumy_18h(void);

// ---- clock, date and beeper (TIME, BEEP)
void zq_get_date(int* year, int* month, int* day, int* weekday);
void zq_get_time(int* hour, int* minute, int* second);
void zq_time_disp(int x, int y);
void zq_date_disp(int x, int y);
void disp_val_32(unsigned long value, char* buffer);
void cut_spc(const char* src, char* dst);  // src and dst may be the same buffer
void init_buff(char* buffer, int count);
void zq_beep_low(void);
void zq_beep_high(void);
void zq_beep_long(void);
void zq_beep_s_high(void);
void zq_key_beep_off(void);
void zq_key_beep_on(void);

// ---- memory blocks, environment, files (ENV, BUFF, TOOL)
#define ZQ_SEARCH_BUF 256  // size of the destination of the definition-text searches

int alloc_mem(unsigned paragraphs, unsigned* segment, unsigned* obtained);
int free_mem(unsigned segment);  // the library's ___free (a name with "__" is reserved in C++)
int zq_free(unsigned segment);
unsigned get_buf(unsigned size);
char* zq_get_env(const char* name);
int zq_env_cut(void);  // 1 when the value zq_get_env found last was longer than 255 bytes, and cut
char* get_env_mem(void);
unsigned zq_read(const char* name, unsigned len, unsigned segment);
unsigned zq_buf_search_char(unsigned segment, unsigned offset, const char* key, char* dest);
unsigned zq_buf_search_char1(unsigned segment, unsigned offset, const char* key, char* dest);
int mojisu_count(const char* str);
// DOS EXEC: runs `program` (a DOS path) with the command tail `tail`; returns
// the exit code, or -1 when it could not be started.
int zq_exec(const char* program, const char* tail);

// ---- text modes, cursor, key definitions (COURSOR, CG)
void zq_gotoxy(int x, int y);
int zq_coursor_onoff(int on);
void zq_fkey_25(int on);
void zq_crt_mode25(void);
void zq_crt_mode_restore(void);
int zq_crt_line(void);
void zq_coursor_char_set(void);
void zq_coursor_char_reset(void);
int zq_get_high_rezo_line(void);
int zq_get_save_mode(void);
void zq_change_save_mode(int mode);
unsigned zq_get_csr(void);
void cursor_on(void);
void cursor_off(void);
void cursor_type(void);
// The DOS function-key service (int DCh): read or set the definition of key
// number `key` (1..56), or of the whole 788-byte table with key 00FFh. The
// buffer holds the key's size: 788, 6 for keys 15h-1Fh, else 16 bytes.
int zq_keydef_size(unsigned key);
void zq_keydef_get(unsigned key, unsigned char* buf);
void zq_keydef_set(unsigned key, const unsigned char* buf);

// ---- the layer's module data back to its start values (for in-process runs)
void zq_reset_state(void);

// ---- module data written once (for every layer's own data)
// A module lists its variables as LIST(X), one X(type, name, extent, start
// value) each, the extent empty for a single value. LIST(ZQ_DATA_DEFINE) or
// LIST(ZQ_DATA_STATIC) defines them with their start values, LIST(ZQ_DATA_EXTERN)
// declares them, and LIST(ZQ_DATA_RESET) in the module's reset puts each back
// to the same start value.
#define ZQ_DATA_EXTERN(type, name, extent, ...) extern type name extent;
#define ZQ_DATA_DEFINE(type, name, extent, ...) type name extent = __VA_ARGS__;
#define ZQ_DATA_STATIC(type, name, extent, ...) static type name extent = __VA_ARGS__;
#define ZQ_DATA_RESET(type, name, extent, ...)                  \
    {                                                           \
        static type const fresh extent = __VA_ARGS__;           \
        std::memcpy(&name, &fresh, sizeof name);                \
    }
