// The device layer's own data: the variables its modules share, the layout of
// the program's data block, and the helpers one module lends another. Only
// device/ and its tests include this header; callers above the layer use zq.h.
#pragma once

#include "device/zq.h"
#include "device/zq_ports.h"

// ---- data shared between modules: X(type, name, extent, start value)
#define ZQ_SHARED_DATA(X)                                                        \
    /* text screen (ZQ_TEXT, PRINT, PUT): segments A000h, A200h, or E000h,   */ \
    /* E200h on a high-resolution machine; the offset of the latest xy_conv; */ \
    /* a lead byte pending; CRT_CLR writing blanks                           */ \
    X(unsigned, tvram_seg, , TVRAM_SEG)                                          \
    X(unsigned, attrib_seg, , ATTR_SEG)                                          \
    X(unsigned char, high_rezo, , 0)                                             \
    X(unsigned, disp_adr_start, , 0)                                             \
    X(unsigned, kanji_flg, , 0)                                                  \
    X(unsigned char, clr_flag, , 0)                                              \
    /* text save (PUT): block segment, 0 while no save is held */               \
    X(unsigned, txt_handle, , 0)                                                 \
    /* graphics (ZQGR): fourth plane present; the latest slanted line's */       \
    /* direction and step count                                         */       \
    X(unsigned char, four_plane_flg, , 0)                                        \
    X(unsigned char, line_fig, , 0)                                              \
    X(unsigned, line_dc, , 0)                                                    \
    /* graphics save (ZQ_SWAP): the area, and the plane buffers 0-3, */          \
    /* gr_seg[0] != 0 while a save is held                           */          \
    X(unsigned, gr_start, , 0)                                                   \
    X(unsigned, gr_width, , 0)                                                   \
    X(unsigned, gr_rows, , 0)                                                    \
    X(unsigned, gr_seg, [4], {})                                                 \
    /* memory, environment, files (TOOL, ENV, BUFF) */                           \
    X(unsigned, seg_buff, , 0)                                                   \
    X(char, zq_env_char, [256], {})                                              \
    X(char, prog_path, [64], {})                                                 \
    X(unsigned, file_handle, , 0)                                                \
    /* cursor (COURSOR): 1 in insert mode */                                     \
    X(int, ins_flag, , 0)

ZQ_SHARED_DATA(ZQ_DATA_EXTERN)

// The modules' own data back to its start values, one routine a module.
void zq_text_reset(void);
void put_reset(void);
void zqgr_reset(void);
void stop_reset(void);
void time_reset(void);
void cg_reset(void);
void coursor_reset(void);
void env_reset(void);
void buff_reset(void);

// ---- the program's data block (offsets in zqio::data_seg()): the buffers
// that DOS and BIOS calls read or write through DS:DX or ES:BX.
inline constexpr unsigned zq_db_iret = 0x0000;    // one-byte IRET, the break handler
inline constexpr unsigned zq_db_int24 = 0x0002;   // MOV AL,3 / IRET, the critical-error handler
inline constexpr unsigned zq_db_name = 0x0010;    // file or program name, 128 bytes
inline constexpr unsigned zq_db_string = 0x0090;  // "$"-terminated console string, 256 bytes
inline constexpr unsigned zq_db_keydef = 0x0190;  // key definition, up to 788 bytes
inline constexpr unsigned zq_db_exec = 0x04B0;    // EXEC parameter block, 14 bytes
inline constexpr unsigned zq_db_tail = 0x04C0;    // EXEC command tail, 128 bytes
#define ZQ_DB_NAME_SIZE 128
#define ZQ_DB_STRING_SIZE 256
#define ZQ_DB_TAIL_SIZE 128

// ---- helpers shared between modules
void box_arg(int* x1, int* y1, int* x2, int* y2);  // rectangle preamble of the text boxes
void grcg_color(int color);                        // charger on, RMW mode, tiles of color
void grcg_off(void);
void dos_puts(const char* str);                    // console output through DOS 09h
void zq_text_released(unsigned segment);           // a loaded text's block no longer holds it
// The definition-text search byte by byte through the machine's memory (keep
// 0: as zq_buf_search_char, 1: as zq_buf_search_char1); a text zq_read loaded
// is searched from its start through its index instead, with the same results.
unsigned zq_buf_scan(unsigned seg, unsigned off, const char* key, char* dest, int keep);
