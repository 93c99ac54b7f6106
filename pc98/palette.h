// Palette registers (ports A8h, AAh, ACh, AEh) and the colour-mode flip-flop
// they depend on (port 6Ah, 00h 8-colour digital, 01h 16-colour analog).
//
// Analog mode: A8h selects the entry (0-15); AAh, ACh and AEh set its green,
// red and blue level (0-15).
// Digital mode: the four ports are the digital palette registers, two colours
// each (high nibble, low nibble): A8h colours 3 and 7, AAh 1 and 5, ACh 2 and
// 6, AEh 0 and 4. A colour value's bits are 0 blue, 1 red, 2 green, so
// 37h 15h 26h 04h shows every colour as itself.
// Both sets of registers are kept; the mode decides which one writes reach
// and which one the screen shows.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "pc98/video.h"

namespace pc98 {

class Palette {
public:
    // `changed` is called after every register write: the colours shown may differ.
    explicit Palette(std::function<void()> changed = {});

    void reset();  // digital mode, identity digital palette, default analog table

    // Register `reg`: 0 port A8h, 1 AAh, 2 ACh, 3 AEh.
    void write(int reg, std::uint8_t value);
    std::uint8_t read(int reg) const;

    void set_analog_mode(bool analog) { analog_ = analog; }
    bool analog_mode() const { return analog_; }

    Rgb4 analog(int entry) const { return analog_entries_[entry & 15]; }
    std::uint8_t digital(int colour) const;  // 0..7 -> 3-bit value (bit 0 B, 1 R, 2 G)

private:
    std::function<void()> changed_;
    bool analog_ = false;
    std::uint8_t selected_ = 0;
    std::array<Rgb4, 16> analog_entries_{};
    std::array<std::uint8_t, 4> digital_{};  // ports A8h, AAh, ACh, AEh
};

}  // namespace pc98
