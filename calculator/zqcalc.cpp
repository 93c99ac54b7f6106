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
    ZQcal_ope = ZQO_NONE;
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
        ZQcal_ope = ZQO_NONE;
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
    ZQcal_ope = (n == ZQO_MEMORY_ADD) ? ZQO_PLUS : ZQO_MINUS;
    ZQcal_comp(tmps);
    std::strcpy(ZQcal_mem, ZQcal_acc);
    std::strcpy(ZQcal_acc, tmps);
    ZQcal_ope = ZQO_NONE;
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
    std::strcpy(ZQcal_mem, ZQcal_mem_start);
    int n = ZQO_NO_KEY;
    ZQcal_d_mode = 1;

    for (;;) {
        ZQcal_degit();
        n = ZQcal_keyin(n);
        if (n == ZQO_NONE) return 27;
        if (ZQcal_err == 1 || n == ZQO_ALL_CLEAR || n == ZQO_CLEAR_ENTRY) {
            if (n == ZQO_ALL_CLEAR) all_clear();
            else if (n == ZQO_CLEAR_ENTRY) clear_entry();
            continue;
        }
        if (n == ZQO_NO_KEY) continue;
        if ((n >= ZQO_FORMULA_FIRST && n <= ZQO_FORMULA_LAST) || n >= ZQO_ROOT) {
            int r = n;
            if (n <= ZQO_FORMULA_LAST) {
                std::strcpy(tmps, ZQcal_d_mode ? ZQcal_acc : ZQcal_ent);
                r = ZQcal_command(n - ZQO_FORMULA_FIRST, tmps);
            }
            if (r == ZQO_ROOT) {
                if (ZQcal_d_mode == 0) ZQcal_comp(ZQcal_ent);
                ZQcal_ope = ZQO_ROOT;
                ZQcal_comp(ZQcal_acc);
                ZQcal_ope = ZQO_EQUALS;
            }
            continue;
        }
        switch (n) {
        case ZQO_RECALL:
            ZQcal_show_button(ZQO_RECALL, 1);
            std::strcpy(ZQcal_ent, ZQcal_mem);
            break;
        case ZQO_CLEAR_MEMORY:
            ZQcal_show_button(ZQO_CLEAR_MEMORY, 1);
            std::strcpy(ZQcal_mem, "0.");
            if (ZQcal_ope == ZQO_EQUALS) std::strcpy(ZQcal_ent, ZQcal_acc);
            break;
        case ZQO_MEMORY_ADD:
        case ZQO_MEMORY_SUBTRACT:
            memory_add(n);
            break;
        case ZQO_MINUS:
        case ZQO_PLUS:
        case ZQO_TIMES:
        case ZQO_DIVIDE:
            // The operator's glyph is shown by the paint at the loop's top.
            ZQcal_show_button(n, 1);
            ZQcal_comp(ZQcal_ent);
            ZQcal_ope = n;
            break;
        case ZQO_EQUALS:
            ZQcal_show_button(ZQO_EQUALS, 1);
            if (ZQcal_ope == ZQO_EQUALS) {
                ZQcal_ope = sope;
                if (ZQcal_d_mode == 0) {
                    if (sope == ZQO_TIMES) {
                        std::strcpy(ZQcal_acc, ZQcal_bak);
                    } else {
                        std::strcpy(ZQcal_acc, ZQcal_ent);
                        std::strcpy(ZQcal_ent, ZQcal_bak);
                    }
                } else if (sope == ZQO_TIMES) {
                    std::strcpy(ZQcal_ent, ZQcal_bak);
                }
            }
            sope = ZQcal_ope;
            ZQcal_comp(ZQcal_ent);
            ZQcal_ope = ZQO_EQUALS;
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
