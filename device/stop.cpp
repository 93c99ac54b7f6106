// Break keys: CTRL+C (int 23h) and STOP (int 06h) pointed at a handler that
// does nothing, and a critical-error handler that fails the call.
#include "device/machine_io.h"
#include "device/zq_data.h"

using namespace zqio;

// X(type, name, extent, start value): the vectors found before the program's
// handlers were put in, 0:0 while none are held.
#define STOP_DATA(X)               \
    X(unsigned, int23_seg, , 0)    \
    X(unsigned, int23_off, , 0)    \
    X(unsigned, int06_seg, , 0)    \
    X(unsigned, int06_off, , 0)    \
    X(unsigned, int24_seg, , 0)    \
    X(unsigned, int24_off, , 0)

STOP_DATA(ZQ_DATA_STATIC)

void stop_reset(void) { STOP_DATA(ZQ_DATA_RESET) }

static void get_vector(unsigned vec, unsigned* seg, unsigned* off)
{
    Regs r;

    r.ax = (std::uint16_t)(0x3500 | vec);
    int86(0x21, r);
    *seg = r.es;
    *off = r.bx;
}

static void set_vector(unsigned vec, unsigned seg, unsigned off)
{
    Regs r;

    r.ax = (std::uint16_t)(0x2500 | vec);
    r.ds = (std::uint16_t)seg;
    r.dx = (std::uint16_t)off;
    int86(0x21, r);
}

void zq_stop_off(void)
{
    if (int23_seg != 0 || int23_off != 0) return;

    Regs r;
    r.ax = 0x3301;  // extended break checking off
    r.dx = 0x0000;
    int86(0x21, r);

    get_vector(0x23, &int23_seg, &int23_off);
    get_vector(0x06, &int06_seg, &int06_off);
    unsigned ds = data_seg();
    pokeb(ds, zq_db_iret, 0xCF);  // IRET
    set_vector(0x23, ds, zq_db_iret);
    set_vector(0x06, ds, zq_db_iret);
}

void zq_stop_on(void)
{
    if (int23_seg == 0 && int23_off == 0) return;
    set_vector(0x23, int23_seg, int23_off);
    set_vector(0x06, int06_seg, int06_off);
    int23_seg = int23_off = int06_seg = int06_off = 0;
}

void zq_int24(void)
{
    if (int24_seg != 0 || int24_off != 0) return;
    get_vector(0x24, &int24_seg, &int24_off);
    unsigned ds = data_seg();
    pokeb(ds, zq_db_int24 + 0, 0xB0);  // MOV AL,3
    pokeb(ds, zq_db_int24 + 1, 0x03);
    pokeb(ds, zq_db_int24 + 2, 0xCF);  // IRET
    set_vector(0x24, ds, zq_db_int24);
}

void zq_int24_res(void)
{
    if (int24_seg == 0 && int24_off == 0) return;
    set_vector(0x24, int24_seg, int24_off);
    int24_seg = int24_off = 0;
}
