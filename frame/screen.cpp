// Taking the screen over and giving it back, the frame's palette, and the DOS
// function-key table.
#include "frame/zqa_data.h"

// X(type, name, extent, start value): the DOS function-key table as found at
// start-up, and the definition every key gets for the run.
#define SCREEN_DATA(X)                          \
    X(unsigned char, ZQd_key_table, [788], {})  \
    X(unsigned char, kbuf, [17], {})

SCREEN_DATA(ZQ_DATA_STATIC)

void ZQa_screen_reset(void) { SCREEN_DATA(ZQ_DATA_RESET) }

namespace {

struct FrameColour {
    int index;  // ZQd_sys entry holding the palette number
    unsigned char normal[3];
    unsigned char nt[3];
};

// In this order: when two entries name the same palette number the later wins.
const FrameColour kFrameColours[7] = {
    {ZQS_PAL_DARK, {3, 3, 3}, {8, 8, 0}},     {ZQS_PAL_LIGHT, {11, 11, 11}, {0, 0, 8}},
    {ZQS_PAL_CYAN, {0, 14, 14}, {0, 8, 8}},   {ZQS_PAL_PINK, {15, 8, 8}, {0, 8, 8}},
    {ZQS_PAL_GREEN, {0, 15, 0}, {8, 0, 8}},   {ZQS_PAL_BLACK, {0, 0, 0}, {8, 8, 8}},
    {ZQS_PAL_YELLOW, {11, 11, 0}, {8, 8, 8}},
};

constexpr unsigned kWholeTable = 0x00FF;

void select_page(int page)
{
    zq_gwpage(page);
    zq_grpage(page);
}

}  // namespace

void ZQa_set_crt(int addin_mode)
{
    if (ZQd_30n != 0) {
        ZQd_tline = static_cast<signed char>(zq_crt_line());
        ZQd_gy_line = static_cast<signed char>(zq_gline());
    }
    if (ZQd_30n == 0) {
        zq_crt_mode25();
    } else if (ZQd_30n == 2 && ZQd_tline > 25) {
        ZQd_sys[ZQS_GRAPHICS] = 0;
        ZQd_vtext = 0;
    }
    // the text lines in use must fit within the 400 graphics rows
    if (ZQd_sys[ZQS_GRAPHICS] != 0 && ZQd_gy_line > 0 && ZQd_tline * ZQd_gy_line > 400)
        ZQd_tline = static_cast<signed char>(400 / ZQd_gy_line);

    zq_stop_off();
    zq_coursor_char_set();
    zq_coursor_onoff(0);
    zq_fkey_25(0);

    if (ZQd_sys[ZQS_GRAPHICS] != 0) {
        zq_gon();
        select_page(ZQd_vtext == 3 ? 0 : 1);
        if (ZQd_cmode == 1) {
            if (addin_mode != 0)
                g_vram_clr(0);
            else
                zq_gcls();
        }
        ZQa_set_palette();
    }
    if (ZQd_cmode == 1)
        zq_cls_box(1, 1, 80, ZQd_tline);
}

void ZQa_reset_crt(int addin_mode)
{
    if (ZQd_cmode == 1)
        zq_cls_box(1, 1, 80, ZQd_tline);
    if (ZQd_sys[ZQS_GRAPHICS] != 0) {
        if (addin_mode != 0) {
            if (ZQd_cmode == 1)
                g_vram_clr(0);
            if (ZQd_sys[ZQS_GRAPHICS] == 2)
                select_page(0);
        } else {
            if (ZQd_cmode == 1)
                zq_gcls();
            select_page(0);
            zq_pal_default();
            zq_gdigital();
        }
        zq_goff();
    }
    if (ZQd_30n == 0)
        zq_crt_mode_restore();
    zq_stop_on();
    if (ZQd_sys[ZQS_ADDIN] == 0) {  // an add-in leaves cursor and key line to its caller
        zq_coursor_onoff(1);
        zq_fkey_25(1);
    }
    zq_coursor_char_reset();
}

void ZQa_set_palette(void)
{
    if (ZQd_sys[ZQS_GRAPHICS] == 1)
        zq_pal_set(0, ZQd_sys[ZQS_BACK_COLOR_R], ZQd_sys[ZQS_BACK_COLOR_G], ZQd_sys[ZQS_BACK_COLOR_B]);
    for (const FrameColour& c : kFrameColours) {
        const unsigned char* rgb = ZQd_sys[ZQS_NT] == 1 ? c.nt : c.normal;
        zq_pal_set(ZQd_sys[c.index], rgb[0], rgb[1], rgb[2]);
    }
}

void ZQa_save_key_table(void)
{
    zq_keydef_get(kWholeTable, ZQd_key_table);
}

void ZQa_load_key_table(void)
{
    zq_keydef_set(kWholeTable, ZQd_key_table);
}

void ZQa_dos_keyset(unsigned key, const unsigned char* buf)
{
    zq_keydef_set(key, buf);
}

void ZQa_set_key_table(void)
{
    for (unsigned char& b : kbuf)
        b = 0;
    kbuf[0] = 0x01;
    for (unsigned key = 1; key <= 56; key++)
        ZQa_dos_keyset(key, kbuf);
}
