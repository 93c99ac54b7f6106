#include "pc98/palette.h"

namespace pc98 {

namespace {

// Which register, and which half of it, holds a digital colour.
struct DigitalSlot {
    int reg;   // 0 A8h, 1 AAh, 2 ACh, 3 AEh
    int shift;  // 4 high nibble, 0 low nibble
};
constexpr std::array<DigitalSlot, 8> kDigitalSlots{{
    {3, 4},  // colour 0: AEh high
    {1, 4},  // colour 1: AAh high
    {2, 4},  // colour 2: ACh high
    {0, 4},  // colour 3: A8h high
    {3, 0},  // colour 4: AEh low
    {1, 0},  // colour 5: AAh low
    {2, 0},  // colour 6: ACh low
    {0, 0},  // colour 7: A8h low
}};

constexpr std::array<std::uint8_t, 4> kIdentity{0x37, 0x15, 0x26, 0x04};

}  // namespace

void Palette::reset() {
    analog_ = false;
    selected_ = 0;
    digital_ = kIdentity;
    for (int n = 0; n < 16; ++n) {
        auto full = [n](int bit) { return static_cast<std::uint8_t>((n >> bit) & 1 ? 15 : 0); };
        analog_entries_[n] = Rgb4{full(2), full(1), full(0)};
    }
}

int Palette::digital_register(std::uint16_t port) {
    switch (port) {
    case kPortA8: return 0;
    case kPortAA: return 1;
    case kPortAC: return 2;
    case kPortAE: return 3;
    default: return -1;
    }
}

bool Palette::port_out(std::uint16_t port, std::uint8_t value) {
    const int reg = digital_register(port);
    if (reg < 0) return false;
    if (!analog_) {
        digital_[reg] = value;
        return true;
    }
    const auto level = static_cast<std::uint8_t>(value & 0x0F);
    Rgb4& e = analog_entries_[selected_];
    switch (port) {
    case kPortA8: selected_ = static_cast<std::uint8_t>(value & 0x0F); break;
    case kPortAA: e.g = level; break;
    case kPortAC: e.r = level; break;
    case kPortAE: e.b = level; break;
    default: break;
    }
    return true;
}

bool Palette::port_in(std::uint16_t port, std::uint8_t& value) const {
    const int reg = digital_register(port);
    if (reg < 0) return false;
    value = analog_ ? (port == kPortA8 ? selected_ : 0xFF) : digital_[reg];
    return true;
}

std::uint8_t Palette::digital(int colour) const {
    const DigitalSlot s = kDigitalSlots[colour & 7];
    return static_cast<std::uint8_t>((digital_[s.reg] >> s.shift) & 0x07);
}

}  // namespace pc98
