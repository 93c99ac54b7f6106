// The library's module data, the buffers it keeps in the program's data block
// for DOS and BIOS calls, and the reset that puts every variable back to its
// start value.
#include <cstring>

#include "device/zq.h"

// ---- data block layout (offsets in zqio::data_seg())
const unsigned zq_db_iret = 0x0000;
const unsigned zq_db_int24 = 0x0002;
const unsigned zq_db_name = 0x0010;
const unsigned zq_db_string = 0x0090;
const unsigned zq_db_keydef = 0x0190;
const unsigned zq_db_exec = 0x04B0;
const unsigned zq_db_tail = 0x04C0;

// ---- text screen
unsigned tvram_seg = 0xA000;
unsigned attrib_seg = 0xA200;
unsigned char high_rezo = 0;
unsigned disp_adr_start = 0, disp_adr = 0;
unsigned kanji_flg = 0;
unsigned char kanji_1 = 0;
unsigned char clr_flag = 0;

unsigned txt_handle = 0;
unsigned txt_start = 0;
int txt_width = 0, txt_height = 0;

// ---- graphics
unsigned char four_plane_flg = 0, egc_flg = 0, gdc_clock_flg = 0;

// Left masks of a 16-pixel group as stored (low byte = pixels 0-7, most
// significant bit leftmost): entry n covers pixels n..15.
const unsigned left_mask[17] = {
    0xFFFF, 0xFF7F, 0xFF3F, 0xFF1F, 0xFF0F, 0xFF07, 0xFF03, 0xFF01,
    0xFF00, 0x7F00, 0x3F00, 0x1F00, 0x0F00, 0x0700, 0x0300, 0x0100,
    0x0000,
};

unsigned line_major = 0, line_minor = 0, line_ead = 0, line_dad = 0;
unsigned char line_fig = 0;
unsigned line_dc = 0, line_d = 0, line_d2 = 0, line_d1 = 0, line_base = 0;

unsigned gr_start = 0, gr_width = 0, gr_rows = 0;
unsigned gr_seg[4] = {0, 0, 0, 0};

// ---- keyboard and break keys
unsigned int23_seg = 0, int23_off = 0, int06_seg = 0, int06_off = 0, int24_seg = 0, int24_off = 0;

// ---- clock and date
char time_buff[9] = "00:00:00";
char date_buff[11] = "0000/00/00";
char work_buff[64] = {0};

// ---- memory, environment, files
unsigned seg_buff = 0;
char zq_env_char[256] = {0};
char prog_path[64] = {0};
unsigned file_handle = 0;

// ---- text modes, cursor, key definitions
int ins_flag = 0;
unsigned char save_crt_mode = 0;
unsigned char crt_mode_held = 0;
unsigned char key_save[4][6] = {{0}};
unsigned char key_save_f10[16] = {0};
unsigned char key_save_held = 0;

void zq_reset_state(void)
{
    tvram_seg = 0xA000;
    attrib_seg = 0xA200;
    high_rezo = 0;
    disp_adr_start = disp_adr = 0;
    kanji_flg = 0;
    kanji_1 = 0;
    clr_flag = 0;

    txt_handle = 0;
    txt_start = 0;
    txt_width = txt_height = 0;

    four_plane_flg = egc_flg = gdc_clock_flg = 0;
    line_major = line_minor = line_ead = line_dad = 0;
    line_fig = 0;
    line_dc = line_d = line_d2 = line_d1 = line_base = 0;

    gr_start = gr_width = gr_rows = 0;
    std::memset(gr_seg, 0, sizeof gr_seg);

    int23_seg = int23_off = int06_seg = int06_off = int24_seg = int24_off = 0;

    std::strcpy(time_buff, "00:00:00");
    std::strcpy(date_buff, "0000/00/00");
    std::memset(work_buff, 0, sizeof work_buff);

    seg_buff = 0;
    std::memset(zq_env_char, 0, sizeof zq_env_char);
    std::memset(prog_path, 0, sizeof prog_path);
    file_handle = 0;

    ins_flag = 0;
    save_crt_mode = 0;
    crt_mode_held = 0;
    std::memset(key_save, 0, sizeof key_save);
    std::memset(key_save_f10, 0, sizeof key_save_f10);
    key_save_held = 0;
}
