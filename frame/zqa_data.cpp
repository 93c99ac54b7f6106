// The frame's module data and its reset for in-process repeated runs.
#include <cstring>

#include "frame/zqa.h"

signed char ZQd_sys[400];
char* ZQd_def_name = reinterpret_cast<char*>(ZQd_sys) + 61;
char* ZQd_add_name = reinterpret_cast<char*>(ZQd_sys) + 74;
char* ZQd_pr_def_name = reinterpret_cast<char*>(ZQd_sys) + 87;
char* ZQd_editor = reinterpret_cast<char*>(ZQd_sys) + 100;
char* ZQd_saver = reinterpret_cast<char*>(ZQd_sys) + 131;
char* ZQd_sysdate = reinterpret_cast<char*>(ZQd_sys) + 162;

char ZQd_boot_dir[61];
char ZQd_def_dir[61];
char ZQd_tmp_dir[61];
unsigned ZQd_def_buf;
unsigned ZQd_add_buf;

signed char ZQd_cmode = 1;
signed char ZQd_30n = 0;
signed char ZQd_vtext = 0;
signed char ZQd_tline = 25;
signed char ZQd_gy_line = 16;

unsigned char ZQd_key_table[788];
unsigned char kbuf[17];

int Svh, Svm, Svs;
unsigned Sv_time;
int Svf;
unsigned Sv_last;
unsigned Sv_days;
signed char ZQd_eds[13] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x11};
void (*ZQa_in_saver)(void);
int (*ZQa_cls_prg)(void);

void ZQa_reset_state(void)
{
    char* base = reinterpret_cast<char*>(ZQd_sys);

    std::memset(ZQd_sys, 0, sizeof ZQd_sys);
    ZQd_def_name = base + 61;
    ZQd_add_name = base + 74;
    ZQd_pr_def_name = base + 87;
    ZQd_editor = base + 100;
    ZQd_saver = base + 131;
    ZQd_sysdate = base + 162;

    std::memset(ZQd_boot_dir, 0, sizeof ZQd_boot_dir);
    std::memset(ZQd_def_dir, 0, sizeof ZQd_def_dir);
    std::memset(ZQd_tmp_dir, 0, sizeof ZQd_tmp_dir);
    ZQd_def_buf = 0;
    ZQd_add_buf = 0;

    ZQd_cmode = 1;
    ZQd_30n = 0;
    ZQd_vtext = 0;
    ZQd_tline = 25;
    ZQd_gy_line = 16;

    std::memset(ZQd_key_table, 0, sizeof ZQd_key_table);
    std::memset(kbuf, 0, sizeof kbuf);

    Svh = Svm = Svs = 0;
    Sv_time = 0;
    Svf = 0;
    Sv_last = 0;
    Sv_days = 0;
    std::memset(ZQd_eds, 0, sizeof ZQd_eds);
    ZQd_eds[12] = 0x11;
    ZQa_in_saver = nullptr;
    ZQa_cls_prg = nullptr;
}
