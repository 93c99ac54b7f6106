// The program's entry and the calculator's operation state machine: AC, CE,
// the memory keys, the operators, "=" with its repeat rules, and the formula
// and special keys.
#include <cstring>

#include "calculator/zqcal_data.h"
#include "frame/zqa.h"

int ZQcal_redisp(void)
{
    ZQcal_set_color();
    disp_ZQcal();
    ZQcal_degit();
    return 0;
}

static void all_clear(void)
{
    ZQcal_ope = 0;
    ZQcal_d_mode = 1;
    std::strcpy(ZQcal_acc, "0.");
    std::strcpy(ZQcal_mem, "0.");
    std::strcpy(ZQcal_ent, "0.");
    ZQcal_err = 0;
    ZQcal_err_mark = 0;
}

static void clear_entry(void)
{
    ZQcal_d_mode = 0;
    std::strcpy(ZQcal_ent, "0.");
    if (ZQcal_err != 0) {
        ZQcal_ope = 0;
        std::strcpy(ZQcal_acc, "0.");
    }
    ZQcal_err = 0;
    ZQcal_err_mark = 0;
}

// M+ (15) and M- (16): memory gains or loses the value on the display.
static void memory_add(int n)
{
    char tmps[18];
    ZQcal_show_button(n, 1);
    if (ZQcal_d_mode == 0) ZQcal_comp(ZQcal_ent);
    std::strcpy(tmps, ZQcal_acc);
    std::strcpy(ZQcal_acc, ZQcal_mem);
    ZQcal_ope = (n == 15) ? 22 : 21;
    ZQcal_comp(tmps);
    std::strcpy(ZQcal_mem, ZQcal_acc);
    std::strcpy(ZQcal_acc, tmps);
    ZQcal_ope = 0;
    if (!std::strchr(ZQcal_mem, '.')) {
        size_t len = std::strlen(ZQcal_mem);
        if (len < sizeof ZQcal_mem - 1) {
            ZQcal_mem[len] = '.';
            ZQcal_mem[len + 1] = 0;
        }
    }
}

int ZQcal_main(void)
{
    // sope: the operation of the last "="; none until the first one.
    const int none = -1;
    int sope = none;
    char tmps[18];
    std::strcpy(ZQcal_ent, "0.");
    std::strcpy(ZQcal_acc, "0.");
    std::strcpy(ZQcal_mem, "0.");
    int n = -1;
    ZQcal_d_mode = 1;

    for (;;) {
        ZQcal_degit();
        n = ZQcal_keyin(n);
        if (n == 0) return 27;
        if (ZQcal_err == 1 || n == 11 || n == 12) {
            if (n == 11) all_clear();
            else if (n == 12) clear_entry();
            continue;
        }
        if (n == -1) continue;
        if ((n >= 27 && n <= 36) || n > 40) {
            int r = n;
            if (n < 40) {
                std::strcpy(tmps, ZQcal_d_mode ? ZQcal_acc : ZQcal_ent);
                r = ZQcal_command(n - 27, tmps);
            }
            if (r == 41) {
                if (ZQcal_d_mode == 0) ZQcal_comp(ZQcal_ent);
                ZQcal_ope = 41;
                ZQcal_comp(ZQcal_acc);
                ZQcal_ope = 25;
            }
            continue;
        }
        switch (n) {
        case 13:
            ZQcal_show_button(13, 1);
            std::strcpy(ZQcal_ent, ZQcal_mem);
            break;
        case 14:
            ZQcal_show_button(14, 1);
            std::strcpy(ZQcal_mem, "0.");
            if (ZQcal_ope == 25) std::strcpy(ZQcal_ent, ZQcal_acc);
            break;
        case 15:
        case 16:
            memory_add(n);
            break;
        case 21:
        case 22:
        case 23:
        case 24: {
            const int x0 = (lx + 20) * 8 + 1, x1 = (lx + 21) * 8 + 4;
            const int x2 = (lx + 22) * 8 + 1, x3 = (lx + 23) * 8 + 4;
            const int y0 = ZQd_gy_line * ly, y1 = ZQd_gy_line * ly + 15;
            zq_gboxf(x0, y0, x1, y1, ZQca[0]);
            zq_gboxf(x2, y0, x3, y1, ZQca[0]);
            ZQcal_putf(lx + 23, ly, n - 2);
            ZQcal_show_button(n, 1);
            ZQcal_comp(ZQcal_ent);
            ZQcal_ope = n;
            break;
        }
        case 25:
            ZQcal_show_button(25, 1);
            if (ZQcal_ope == 25) {
                ZQcal_ope = sope;
                if (ZQcal_d_mode == 0) {
                    if (sope == 23) {
                        std::strcpy(ZQcal_acc, ZQcal_bak);
                    } else {
                        std::strcpy(ZQcal_acc, ZQcal_ent);
                        std::strcpy(ZQcal_ent, ZQcal_bak);
                    }
                } else if (sope == 23) {
                    std::strcpy(ZQcal_ent, ZQcal_bak);
                }
            }
            sope = ZQcal_ope;
            ZQcal_comp(ZQcal_ent);
            ZQcal_ope = 25;
            break;
        default:
            break;
        }
    }
}

int zqcalc_main(int argc, char** argv)
{
    ZQd_vtext = 2;
    ZQd_30n = 1;
    ZQd_cmode = 0;
    ZQcal_arg(argc, argv);
    ZQa_begin(argc, argv);
    ZQd_sys[ZQS_KEY_PREFIX] = 1;
    ZQd_sys[ZQS_SAVER_KIND] = 1;
    ZQcal_iniz();
    ZQcal_def_set();
    ZQa_free_def();
    disp_ZQcal();
    ZQa_cls_prg = ZQcal_redisp;
    while (ZQcal_main() != 27) {
    }
    if (ZQcal_dsw != 0) {
        zq_gr_restore();
        zq_txt_restore();
        ZQcal_dsw = 0;
    }
    ZQa_close();
    return 0;
}
