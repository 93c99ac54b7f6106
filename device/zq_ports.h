// The PC-9801 as the device layer addresses it, by name: the I/O ports of its
// chips and latches, the segments of the video memory, and the places in the
// BIOS and DOS work areas that the library reads or writes.
#pragma once

// ---- I/O ports: the chip, then what the library does there (the machine's
// listing of every port, pc98/io_map.cpp, answers each as named here)
#define SYS_PORT_C 0x37    // system port C, write: bit set/reset, 06h beeper on, 07h off
#define KEY_DATA 0x41      // keyboard, read: the latest scan code, bit 7 on release
#define TGDC_STATUS 0x60   // text GDC, read: status
#define TGDC_PARAM 0x60    // text GDC, write: parameter
#define TGDC_COMMAND 0x62  // text GDC, write: command
#define TGDC_DATA 0x62     // text GDC, read: data
#define MODE_FF1 0x68      // mode flip-flop 1, write: flip-flop number * 2 + value
#define MODE_FF2 0x6A      // mode flip-flop 2, write: 00h 8 colours, 01h 16 colours
#define GRCG_MODE 0x7C     // graphic charger, write: on, read-modify-write, planes
#define GRCG_TILE 0x7E     // graphic charger, write: the tiles, planes 0-3 in turn
#define GDC_STATUS 0xA0    // graphics GDC, read: status
#define GDC_PARAM 0xA0     // graphics GDC, write: parameter
#define GDC_COMMAND 0xA2   // graphics GDC, write: command
#define GR_DISP_BANK 0xA4  // bank selector, write: the graphics bank shown
#define GR_DRAW_BANK 0xA6  // bank selector, write: the graphics bank drawn on
// Palette: with 16 colours A8h selects an entry and AAh, ACh, AEh take its
// green, red and blue; with 8 colours each holds two colours (A8h 3 and 7,
// AAh 1 and 5, ACh 2 and 6, AEh 0 and 4).
#define PAL_ENTRY 0xA8     // palette, write: the entry; colours 3 and 7
#define PAL_GREEN 0xAA     // palette, write: green; colours 1 and 5
#define PAL_RED 0xAC       // palette, write: red; colours 2 and 6
#define PAL_BLUE 0xAE      // palette, write: blue; colours 0 and 4

// ---- video memory segments
#define TVRAM_SEG 0xA000     // text characters
#define ATTR_SEG 0xA200      // text attributes
#define TVRAM_SEG_HI 0xE000  // the same on a high-resolution machine
#define ATTR_SEG_HI 0xE200
#define PLANE0_SEG 0xA800    // graphics planes 0-3 (blue, red, green, intensity)
#define PLANE1_SEG 0xB000
#define PLANE2_SEG 0xB800
#define PLANE3_SEG 0xE000

// ---- BIOS work area (segment 0)
#define BIOS_FLAG 0x0500            // bit 5: no beep on a key press
#define BIOS_MACHINE_FLAG 0x0501    // bit 3: high-resolution machine
#define KEY_BUF_START 0x0502        // 16 key words
#define KEY_BUF_HEAD 0x0524         // offset of the oldest key word
#define KEY_BUF_TAIL 0x0526         // offset of the next free word
#define KEY_BUF_COUNT 0x0528        // keys waiting
#define KEY_DOWN_MAP 0x052A         // 16 bytes: bit n of byte k, scan code 8k+n held
#define BIOS_RASTER_LINES 0x053B    // raster lines per text row, less one
#define BIOS_GR_FLAGS 0x054C        // bit 1: graphic charger, bit 2: fourth plane
#define BIOS_GR_FLAGS2 0x054D       // bit 2: GDC clock, bit 6: EGC

// ---- DOS work area and program segment prefix
#define DOS_WORK_SEG 0x0060
#define DOS_CURSOR_ROW 0x0110       // text cursor row, from 0
#define DOS_LINE_MODE 0x0113        // non-zero in the 25-row mode
#define DOS_CURSOR_COLUMN 0x011C    // text cursor column, from 0
#define PSP_ENV_SEG 0x002C          // segment of the environment block
