#include "pc98/buzzer_bios.h"

#include "pc98/machine.h"

namespace pc98 {

namespace {
constexpr std::uint8_t kSound = 0x06;    // bit 3 of port C reset
constexpr std::uint8_t kSilence = 0x07;  // bit 3 of port C set
}  // namespace

BuzzerBios::BuzzerBios(Machine& m) : m_(m) {}

bool BuzzerBios::int18(Regs& r) {
    switch (r.ah()) {
    case 0x17: m_.beeper().write_control(kSound); return true;
    case 0x18: m_.beeper().write_control(kSilence); return true;
    default: return false;
    }
}

}  // namespace pc98
