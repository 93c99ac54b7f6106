// The key wait with clock, key click and screen saver, and the beep selector.
#include "frame/zqa_data.h"

// X(type, name, extent, start value): the latest clock reading; its step
// count, to see midnight pass; the steps added for each midnight passed
// since the timer was armed; the svf of the key wait while it polls the
// keyboard, -1 at any other time.
#define KEYWAIT_DATA(X)        \
    X(int, Svh, , 0)           \
    X(int, Svm, , 0)           \
    X(int, Svs, , 0)           \
    X(unsigned, Sv_last, , 0)  \
    X(unsigned, Sv_days, , 0)  \
    X(int, Sv_poll, , -1)

KEYWAIT_DATA(ZQ_DATA_STATIC)

void ZQa_keywait_reset(void) { KEYWAIT_DATA(ZQ_DATA_RESET) }

namespace {

constexpr unsigned kStepsPerDay = 14400;  // 6-second steps

// Reads the clock into Svh, Svm, Svs and gives the time in 6-second steps
// since midnight of the day the timer was armed: each time the count falls
// below the one seen last, a midnight has passed and a day is added.
unsigned steps_of(int h, int m, int s)
{
    return static_cast<unsigned>(h * 600 + m * 10 + s / 6);
}

unsigned read_steps(void)
{
    zq_get_time(&Svh, &Svm, &Svs);
    unsigned steps = steps_of(Svh, Svm, Svs);
    if (steps < Sv_last)
        Sv_days += kStepsPerDay;
    Sv_last = steps;
    return steps + Sv_days;
}

struct Answer {
    unsigned key;
    unsigned answer;
};

const Answer kYesNo[] = {
    {0x1559, 1},  // Y
    {0x1579, 1},  // y
    {0x15DD, 1},  // the Y key in kana mode
    {0x1C0D, 1},  // RETURN
    {0x001B, 0},  // ESC
    {0x2E4E, 0},  // N
    {0x2E6E, 0},  // n
    {0x3420, 0},  // space
};

}  // namespace

unsigned ZQa_get_keys(int typ, int svf)
{
    ZQa_set_call_time();
    for (;;) {
        int call = ZQa_check_call_time(svf);
        if (call != 0)
            return static_cast<unsigned>(call);
        ZQa_time_date();

        Sv_poll = svf;
        unsigned key = zq_get_key();
        Sv_poll = -1;
        if (key == 0)
            continue;
        if (svf == 3) {
            ZQd_eds[2] = static_cast<signed char>(zq_ksens() & ZQd_eds[12]);
            if ((key & 0xFF) == 0)
                key += static_cast<unsigned char>(ZQd_eds[2]);
        }
        zq_key_clr_h();  // type-ahead is dropped
        ZQa_beep(0);
        if ((typ & 1) == 0)
            return key;
        for (const Answer& a : kYesNo)
            if (a.key == key)
                return a.answer;
    }
}

int ZQa_check_call_time(int svf)
{
    if (ZQd_sys[ZQS_SAVER_TIME] <= 0 || svf == 0)
        return 0;  // no idle limit (0, or a negative SAVER_TIME)
    // Counting the days passed makes every deadline beyond midnight expire,
    // not only those armed during hour 23 (Svf).
    if (read_steps() < Sv_time)
        return 0;
    if (svf == 2 || svf == 3)
        return 0x73;

    ZQa_call_saver();
    int result = 0;
    if (ZQa_cls_prg != nullptr && ZQa_cls_prg() != 0)
        result = 0x63;
    ZQa_set_call_time();
    return result;
}

void ZQa_set_call_time(void)
{
    zq_get_time(&Svh, &Svm, &Svs);
    Sv_days = 0;
    Sv_last = steps_of(Svh, Svm, Svs);
    Sv_time = steps_of(Svh, ZQd_sys[ZQS_SAVER_TIME] + Svm, Svs);
    Svf = Svh == 23 ? 1 : 0;
}

int ZQa_next_deadline(int h, int m, int s, int hs)
{
    if (Sv_poll < 0)
        return -1;
    long left = 0;  // hundredths; 0: none
    if (ZQd_sys[ZQS_DATE_ON] == 1 || ZQd_sys[ZQS_TIME_ON] == 1)
        left = 100 - hs;  // redrawn when the second turns
    if (ZQd_sys[ZQS_SAVER_TIME] > 0 && Sv_poll != 0) {
        // As read_steps() will count it, a midnight not yet seen included.
        const unsigned steps = steps_of(h, m, s);
        const unsigned days = Sv_days + (steps < Sv_last ? kStepsPerDay : 0);
        long saver = 1;  // due already: at the next look
        if (steps + days < Sv_time) {
            const unsigned target = Sv_time - days;  // steps since this midnight
            // Never past a midnight: read_steps() must see each one.
            const long at = target < kStepsPerDay ? target * 6L : 86400L;
            saver = (at - (h * 3600L + m * 60L + s)) * 100 - hs;
        }
        if (left == 0 || saver < left)
            left = saver;
    }
    return static_cast<int>(left);
}

void ZQa_call_saver(void)
{
    if (ZQd_sys[ZQS_SAVER_KIND] != 0) {
        if (ZQa_in_saver != nullptr)
            ZQa_in_saver();
    } else {
        ZQa_reset_crt(0);
        char program[256];
        char tail[64];
        char* comspec = zq_get_env("COMSPEC");
        if (comspec != nullptr) {
            ZQa_mid(program, comspec, 0, 255);
            ZQa_scpy(tail, "/C ", 0);
        } else {
            ZQa_scpy(program, "C:\\bin\\sh", 0);
            ZQa_scpy(tail, "-c ", 0);
        }
        ZQa_scat(tail, ZQd_saver);
        zq_exec(program, tail);  // its exit status does not matter
        if (ZQa_cls_prg != nullptr)
            ZQa_cls_prg();
    }
    ZQa_set_crt(0);
}

void ZQa_time_date(void)
{
    const int color = ZQd_sys[ZQS_DATE_COLOR], attr = ZQd_sys[ZQS_DATE_ATTR];

    if (ZQd_sys[ZQS_DATE_ON] == 1) {
        const int x = ZQd_sys[ZQS_DATE_X], y = ZQd_sys[ZQS_DATE_Y];
        zq_date_disp(x, y);
        zq_color_box(x, y, x + 9, y, color, attr);
    }
    if (ZQd_sys[ZQS_TIME_ON] == 1) {
        const int x = ZQd_sys[ZQS_TIME_X], y = ZQd_sys[ZQS_TIME_Y];
        zq_time_disp(x, y);
        zq_color_box(x, y, x + 7, y, color, attr);
    }
}

void ZQa_beep(int tone)
{
    if (tone == 0)
        tone = ZQd_sys[ZQS_KEY_CLICK];
    switch (tone) {
    case 1:
        zq_beep_low();
        break;
    case 2:
        zq_beep_high();
        break;
    case 3:
        zq_beep_long();
        break;
    case 4:
        zq_beep_s_high();
        break;
    default:
        break;
    }
}
