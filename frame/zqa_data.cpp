// The frame's module data and its reset for in-process repeated runs.
#include "frame/zqa_data.h"

namespace {

typedef void (*saver_routine)(void);
typedef int (*redraw_routine)(void);

char* const sys_base = reinterpret_cast<char*>(ZQd_sys);

}  // namespace

// X(type, name, extent, start value)
#define ZQA_DATA(X)                                                     \
    X(signed char, ZQd_sys, [ZQS_ENTRIES], {})                          \
    X(char*, ZQd_def_name, , sys_base + ZQS_DEF_NAME)                   \
    X(char*, ZQd_add_name, , sys_base + ZQS_ADD_NAME)                   \
    X(char*, ZQd_pr_def_name, , sys_base + ZQS_PR_DEF_NAME)             \
    X(char*, ZQd_editor, , sys_base + ZQS_EDITOR)                       \
    X(char*, ZQd_saver, , sys_base + ZQS_SAVER)                         \
    X(char*, ZQd_sysdate, , sys_base + ZQS_SYSDATE)                     \
    X(char, ZQd_boot_dir, [61], {})                                     \
    X(char, ZQd_def_dir, [61], {})                                      \
    X(char, ZQd_tmp_dir, [61], {})                                      \
    X(unsigned, ZQd_def_buf, , 0)                                       \
    X(unsigned, ZQd_add_buf, , 0)                                       \
    X(signed char, ZQd_cmode, , 1)                                      \
    X(signed char, ZQd_30n, , 0)                                        \
    X(signed char, ZQd_vtext, , 0)                                      \
    X(signed char, ZQd_tline, , 25)                                     \
    X(signed char, ZQd_gy_line, , 16)                                   \
    X(signed char, ZQd_eds, [13], {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x11}) \
    X(saver_routine, ZQa_in_saver, , nullptr)                           \
    X(redraw_routine, ZQa_cls_prg, , nullptr)

ZQA_DATA(ZQ_DATA_DEFINE)
ZQA_KEYWAIT_DATA(ZQ_DATA_DEFINE)

void ZQa_reset_state(void)
{
    ZQA_DATA(ZQ_DATA_RESET)
    ZQA_KEYWAIT_DATA(ZQ_DATA_RESET)
    ZQa_keywait_reset();
    ZQa_screen_reset();
}
