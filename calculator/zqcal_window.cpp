// The calculator window: the save of what lies under it, the raised body with
// its shadow, the bezel with display panel, memory box, texts and logo, and the
// bevelled buttons in their released and pressed looks.
#include "calculator/zqcal_data.h"
#include "frame/zqa.h"

// The window's own text, part of its picture: it stays as the calculator
// drew it whatever version the package carries.
static const char version_text[] = "Ver 0.13";
static const char credit_text[] = "desk calculator";

// A bevel around the face l..r x t..b: top-left edges in ctl, bottom-right in cbr.
static void bevel(int l, int t, int r, int b, int ctl, int cbr)
{
    zq_line(l, t - 1, r, t - 1, ctl);
    zq_line(l - 1, t, l - 1, b, ctl);
    zq_line(r + 1, b, r + 1, t, cbr);
    zq_line(r, b + 1, l, b + 1, cbr);
    zq_line(l, t, l, t, ctl);
    zq_line(l, b, l, b, ctl);
    zq_line(r, t, r, t, ctl);
    zq_line(r, b, r, b, cbr);
}

void ZQcal_bottan(int typ, int gx, int gy, int rev)
{
    const int bs = 5;
    int bsx = 16, bsy = 16, face = ZQca[3];
    switch (typ) {
    case 1: face = ZQca[3]; break;
    case 2: face = ZQca[4]; break;
    case 3: face = ZQca[5]; break;
    case 4: face = ZQca[6]; break;
    case 5: bsx = 48; face = ZQca[5]; break;
    case 6: bsx = 32; face = ZQca[4]; break;
    default: break;
    }
    if (rev == 0) {
        zq_gboxf(gx - bs - 1, gy - bs - 1, gx + bsx + bs + 1, gy + bsy + bs + 1, ZQd_sys[ZQS_PAL_BLACK]);
        zq_gboxf(gx - bs + 1, gy - bs + 1, gx + bsx + bs - 1, gy + bsy + bs - 1, face);
    }
    int light = ZQd_sys[ZQS_PAL_LIGHT], dark = ZQd_sys[ZQS_PAL_DARK];
    if (rev == 1) bevel(gx - 4, gy - 4, gx + bsx + 4, gy + bsy + 4, dark, light);
    else bevel(gx - 4, gy - 4, gx + bsx + 4, gy + bsy + 4, light, dark);
}

void ZQcal_show_button(int i, int rev)
{
    ZQcal_bottan(ZQct[i], (lx + ZQcx[i] - 1) * 8, ZQd_gy_line * (ly + ZQcy[i]), rev);
}

void ZQcal_win(void)
{
    const int x = 8 * lx, y = ZQd_gy_line * ly, g = ZQd_gy_line;
    const int dark = ZQd_sys[ZQS_PAL_DARK], light = ZQd_sys[ZQS_PAL_LIGHT];

    zq_gboxf(x + 9, y - 5, x + 311, y + 4 * g + 1, ZQca[5]);
    bevel(x + 9, y - 5, x + 311, y + 4 * g + 1, dark, light);

    ZQa_putstr(lx + 31, ly + 4, 0, 0, version_text);
    ZQa_putstr(lx + 2, ly + 4, 1, 0, credit_text);

    zq_gboxf(x + 17, y - 1, x + 204, y + 3 * g - 7, ZQca[0]);
    zq_line(x + 17, y - 2, x + 204, y - 2, dark);
    zq_line(x + 16, y - 2, x + 16, y + 3 * g - 7, dark);
    zq_line(x + 205, y, x + 205, y + 3 * g - 6, light);
    zq_line(x + 17, y + 3 * g - 6, x + 204, y + 3 * g - 6, light);
    zq_line(x + 17, y - 1, x + 17, y - 1, dark);
    zq_line(x + 17, y + 3 * g - 7, x + 17, y + 3 * g - 7, dark);
    zq_line(x + 204, y - 1, x + 204, y - 1, dark);
    zq_line(x + 204, y + 3 * g - 7, x + 204, y + 3 * g - 7, light);

    zq_gboxf(x + 215, y - 1, x + 305, y + g, ZQca[0]);
    zq_line(x + 215, y - 2, x + 305, y - 2, dark);
    zq_line(x + 214, y - 2, x + 214, y + g, dark);
    zq_line(x + 306, y, x + 306, y + g + 1, light);
    zq_line(x + 305, y + g + 1, x + 215, y + g + 1, light);

    const int row = y + 2 * g - 8;
    zq_gr_char_print(lx + 29, row, ZQcal_logo[0], 32, 32, ZQd_sys[ZQS_PAL_CYAN]);
    zq_gr_char_print(lx + 29, row, ZQcal_logo[1], 32, 32, ZQca[6]);
    zq_gr_char_print(lx + 33, row, ZQcal_logo[2], 32, 32, ZQca[6]);
    zq_gr_char_print(lx + 37, row, ZQcal_logo[3], 32, 32, ZQca[6]);
    zq_gr_char_print(lx + 29, row, ZQcal_logo[4], 32, 32, ZQd_sys[ZQS_PAL_BLACK]);
    zq_gr_char_print(lx + 33, row, ZQcal_logo[5], 32, 32, ZQd_sys[ZQS_PAL_BLACK]);
    zq_gr_char_print(lx + 37, row, ZQcal_logo[6], 32, 32, ZQd_sys[ZQS_PAL_BLACK]);
}

void disp_ZQcal(void)
{
    const int g = ZQd_gy_line;
    if (ZQcal_dsw != 0) {
        zq_gr_restore();
        zq_txt_restore();
    }
    ZQcal_dsw = zq_txt_store(lx, ly, lx + 42, ly + 15);
    int sx = 8 * (lx + 43), sy = g * (ly + 16);
    if (sx > 639) sx = 639;
    if (sy > 399) sy = 399;
    if (ZQcal_dsw != 0 && zq_gr_store(8 * (lx - 1), 8 * (ly - 1), sx, sy) == 1) {
        ZQcal_dsw = 1;
    } else {
        if (ZQcal_dsw != 0) zq_txt_restore();
        ZQcal_dsw = 0;
    }

    zq_cls_box(lx, ly, lx + 41, ly + 15);
    zq_gboxf(8 * lx - 3, g * (ly - 1) + 5, 8 * lx + 328, g * (ly + 15), ZQd_sys[ZQS_PAL_BLACK]);
    zq_gboxf(8 * lx - 5, g * (ly - 1) + 3, 8 * lx + 325, g * (ly + 15) - 3, ZQca[1]);
    bevel(8 * lx - 5, g * (ly - 1) + 3, 8 * lx + 325, g * (ly + 15) - 3, ZQd_sys[ZQS_PAL_LIGHT], ZQd_sys[ZQS_PAL_DARK]);

    for (int i = 0; i < 37; i++) {
        ZQcal_show_button(i, 0);
        int row = ly + ZQcy[i] + 1;
        if (i == 17 || i == 18) zq_print(lx + ZQcx[i] + 2, row, ZQch[i]);
        else if (i < 27) zq_print(lx + ZQcx[i], row, ZQch[i]);
        else ZQa_putstr(lx + ZQcx[i], row, 6, 0, ZQcf[i - 27]);
    }
    ZQcal_win();
}
