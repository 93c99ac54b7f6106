// The calculator's module data: registers, modes, window place, button table,
// glyph tables, and the routine that puts all of it back to its start values.
#include <cstring>

#include "calculator/zqcal.h"

char ZQcal_ent[18] = "0.";
char ZQcal_acc[18] = "0.";
char ZQcal_bak[18] = "0.";
char ZQcal_mem[18] = "0.";
int ZQcal_tax = 3;
int ZQcal_ope = 0;
int ZQcal_d_mode = 1;
int ZQcal_err = 0;
int ZQcal_err_mark = 0;
int ZQcal_dsw = 0;
int lx = 17, ly = 6;
int lx_lim = 36, ly_lim = 9;

int ZQck[37];
int ZQct[37];
int ZQcx[37];
int ZQcy[37];
char ZQch[27][3];
char ZQcf[10][5];
char ZQcp[10][81];
char ZQcn[10];
char ZQca[7] = {6, 7, 8, 9, 10, 11, 15};

const unsigned char* ZQcal_font[26];
const unsigned char* ZQcal_logo[7];

void ZQcal_reset_state(void)
{
    std::strcpy(ZQcal_ent, "0.");
    std::strcpy(ZQcal_acc, "0.");
    std::strcpy(ZQcal_bak, "0.");
    std::strcpy(ZQcal_mem, "0.");
    ZQcal_tax = 3;
    ZQcal_ope = 0;
    ZQcal_d_mode = 1;
    ZQcal_err = 0;
    ZQcal_err_mark = 0;
    ZQcal_dsw = 0;
    lx = 17;
    ly = 6;
    lx_lim = 36;
    ly_lim = 9;

    std::memset(ZQck, 0, sizeof ZQck);
    std::memset(ZQct, 0, sizeof ZQct);
    std::memset(ZQcx, 0, sizeof ZQcx);
    std::memset(ZQcy, 0, sizeof ZQcy);
    std::memset(ZQch, 0, sizeof ZQch);
    std::memset(ZQcf, 0, sizeof ZQcf);
    std::memset(ZQcp, 0, sizeof ZQcp);
    std::memset(ZQcn, 0, sizeof ZQcn);
    static const char colours[7] = {6, 7, 8, 9, 10, 11, 15};
    std::memcpy(ZQca, colours, sizeof ZQca);

    for (auto& p : ZQcal_font) p = nullptr;
    for (auto& p : ZQcal_logo) p = nullptr;

    ZQcal_formula_reset();
}
