#include <gtest/gtest.h>

#include <cstdint>

#include "pc98/machine.h"

namespace {

using pc98::Machine;

void pal_set(Machine& m, int entry, int r, int g, int b) {
    m.out(0xA8, static_cast<std::uint8_t>(entry));
    m.out(0xAC, static_cast<std::uint8_t>(r));
    m.out(0xAA, static_cast<std::uint8_t>(g));
    m.out(0xAE, static_cast<std::uint8_t>(b));
}

bool same(pc98::Rgb4 a, pc98::Rgb4 b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

TEST(Palette, DefaultsAtStart) {
    Machine m;
    const auto& v = m.video();
    EXPECT_FALSE(v.analog_mode());
    for (int c = 0; c < 8; ++c) EXPECT_EQ(v.digital_palette(c), c) << "identity digital palette";
    for (int n = 0; n < 16; ++n) {
        const pc98::Rgb4 want{static_cast<std::uint8_t>(n & 4 ? 15 : 0), static_cast<std::uint8_t>(n & 2 ? 15 : 0),
                              static_cast<std::uint8_t>(n & 1 ? 15 : 0)};
        EXPECT_TRUE(same(v.analog_palette(n), want)) << n;
    }
}

TEST(Palette, AnalogEntries) {
    Machine m;
    m.out(0x6A, 0x01);
    ASSERT_TRUE(m.video().analog_mode());
    pal_set(m, 3, 1, 2, 3);
    pal_set(m, 15, 0x1F, 0x0A, 0x00);  // levels keep their low four bits
    EXPECT_TRUE(same(m.video().analog_palette(3), {1, 2, 3}));
    EXPECT_TRUE(same(m.video().analog_palette(15), {15, 10, 0}));
    EXPECT_TRUE(same(m.video().analog_palette(4), {15, 0, 0})) << "others untouched";
    // The digital registers are not reached in analog mode.
    for (int c = 0; c < 8; ++c) EXPECT_EQ(m.video().digital_palette(c), c);
}

TEST(Palette, DigitalRegistersHoldTwoColoursEach) {
    Machine m;
    m.out(0x6A, 0x01);
    pal_set(m, 0, 5, 6, 7);
    m.out(0x6A, 0x00);
    ASSERT_FALSE(m.video().analog_mode());
    // Colour n shows as 7 - n: A8h colours 3/7, AAh 1/5, ACh 2/6, AEh 0/4.
    m.out(0xA8, 0x40);
    m.out(0xAA, 0x62);
    m.out(0xAC, 0x51);
    m.out(0xAE, 0x73);
    for (int c = 0; c < 8; ++c) EXPECT_EQ(m.video().digital_palette(c), 7 - c) << c;
    // The analog entries keep what was set before the switch.
    EXPECT_TRUE(same(m.video().analog_palette(0), {5, 6, 7}));

    m.out(0xA8, 0x37);
    m.out(0xAA, 0x15);
    m.out(0xAC, 0x26);
    m.out(0xAE, 0x04);
    for (int c = 0; c < 8; ++c) EXPECT_EQ(m.video().digital_palette(c), c) << c;
}

TEST(Palette, ModeRegisterRecordsOtherFlipflops) {
    Machine m;
    m.out(0x6A, 0x41);
    EXPECT_TRUE(m.video().mode_flipflop2(0x20));
    EXPECT_FALSE(m.video().analog_mode()) << "41h is not the colour-mode flip-flop";
    m.out(0x6A, 0x01);
    EXPECT_TRUE(m.video().analog_mode());
    m.out(0x6A, 0x40);
    EXPECT_FALSE(m.video().mode_flipflop2(0x20));
    EXPECT_TRUE(m.video().analog_mode());

    EXPECT_TRUE(m.video().mode_flipflop1(4)) << "400 lines at start";
    m.out(0x68, 0x08);
    EXPECT_FALSE(m.video().mode_flipflop1(4));
    m.out(0x68, 0x09);
    EXPECT_TRUE(m.video().mode_flipflop1(4));
}

}  // namespace
