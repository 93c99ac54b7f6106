#include "pc98/palette.h"

#include <utility>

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

Palette::Palette(std::function<void()> changed) : changed_(std::move(changed)) { reset(); }

void Palette::write(int reg, std::uint8_t value) {
    if (!analog_) {
        digital_[reg] = value;
    } else {
        // A8h selects the entry; AAh, ACh, AEh set its green, red, blue.
        const auto level = static_cast<std::uint8_t>(value & 0x0F);
        Rgb4& e = analog_entries_[selected_];
        switch (reg) {
        case 0: selected_ = level; break;
        case 1: e.g = level; break;
        case 2: e.r = level; break;
        case 3: e.b = level; break;
        default: break;
        }
    }
    if (changed_) changed_();
}

std::uint8_t Palette::read(int reg) const {
    if (!analog_) return digital_[reg];
    return reg == 0 ? selected_ : 0xFF;
}

std::uint8_t Palette::digital(int colour) const {
    const DigitalSlot s = kDigitalSlots[colour & 7];
    return static_cast<std::uint8_t>((digital_[s.reg] >> s.shift) & 0x07);
}

}  // namespace pc98
