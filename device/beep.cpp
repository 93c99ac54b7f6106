// The beeper at the system port, in four patterns timed by delay loops, and
// the switch of the BIOS key-press beep.
#include "device/machine_io.h"
#include "device/zq_data.h"

using namespace zqio;

static void beep_on(void) { outportb(SYS_PORT_C, 0x06); }
static void beep_off(void) { outportb(SYS_PORT_C, 0x07); }

void zq_beep_low(void)
{
    beep_on();
    delay_loop(0x1500);
    beep_off();
}

void zq_beep_high(void)
{
    beep_on();
    delay_loop(0xA000);
    beep_off();
}

void zq_beep_long(void)
{
    for (int i = 0; i < 2; i++) {
        beep_on();
        delay_loop(0xA000);
        beep_off();
        delay_loop(0x8000);
    }
}

void zq_beep_s_high(void)
{
    beep_on();
    for (unsigned k = 0x350; k >= 1; k--) {
        delay_loop(k);
        delay_loop(k);
    }
    beep_off();
}

void zq_key_beep_off(void)
{
    pokeb(0, BIOS_FLAG, peekb(0, BIOS_FLAG) | 0x20);
}

void zq_key_beep_on(void)
{
    pokeb(0, BIOS_FLAG, peekb(0, BIOS_FLAG) & ~0x20u);
}
