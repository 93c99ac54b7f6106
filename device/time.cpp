// DOS date and time, and their display on the text screen.
#include "device/machine_io.h"
#include "device/zq_data.h"

using namespace zqio;

// X(type, name, extent, start value): the texts shown, and a number text.
#define TIME_DATA(X)                           \
    X(char, time_buff, [9], "00:00:00")        \
    X(char, date_buff, [11], "0000/00/00")     \
    X(char, work_buff, [64], {})

TIME_DATA(ZQ_DATA_STATIC)

void time_reset(void) { TIME_DATA(ZQ_DATA_RESET) }

static void two_digits(char* p, int v)
{
    p[0] = (char)('0' + v / 10);
    p[1] = (char)('0' + v % 10);
}

void zq_get_date(int* year, int* month, int* day, int* weekday)
{
    Regs r;

    r.ax = 0x2A00;
    int86(0x21, r);
    *year = r.cx;
    *month = r.dh();
    *day = r.dl();
    *weekday = r.al();
}

void zq_get_time(int* hour, int* minute, int* second)
{
    Regs r;

    r.ax = 0x2C00;
    int86(0x21, r);
    *hour = r.ch();
    *minute = r.cl();
    *second = r.dh();
}

void zq_time_disp(int x, int y)
{
    Regs r;

    xy_conv(x, y);
    r.ax = 0x2C00;
    int86(0x21, r);
    two_digits(time_buff + 0, r.ch());
    two_digits(time_buff + 3, r.cl());
    two_digits(time_buff + 6, r.dh());

    // give resident programs their time while the caller polls
    bool flags = save_flags();
    Regs idle;
    int86(0x28, idle);
    restore_flags(flags);

    disp(time_buff, disp_adr_start);
}

void zq_date_disp(int x, int y)
{
    Regs r;

    xy_conv(x, y);
    init_buff(work_buff, 64);
    r.ax = 0x2A00;
    int86(0x21, r);
    disp_val_32(r.cx, work_buff);
    cut_spc(work_buff, work_buff);
    for (int i = 0; i < 4; i++) date_buff[i] = work_buff[i];
    two_digits(date_buff + 5, r.dh());
    two_digits(date_buff + 8, r.dl());
    disp(date_buff, disp_adr_start);
}
