#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "pc98/machine.h"

namespace pc98 {
namespace {

class DosKeys : public ::testing::Test {
protected:
    Regs call(std::uint8_t cl, std::uint16_t key, std::uint16_t dx) {
        Regs r;
        r.ax = key;
        r.cx = cl;
        r.ds = m.dos().data_segment();
        r.dx = dx;
        m.intr(0xDC, r);
        return r;
    }
    void fill(std::uint16_t dx, int n, std::uint8_t base) {
        for (int i = 0; i < n; ++i) m.write8(m.dos().data_segment(), static_cast<std::uint16_t>(dx + i), static_cast<std::uint8_t>(base + i));
    }
    std::uint8_t at(std::uint16_t dx) { return m.read8(m.dos().data_segment(), dx); }

    Machine m;
};

int key_size(int key) { return key >= 0x15 && key <= 0x1F ? 6 : 16; }

TEST_F(DosKeys, EachKeyHasItsSizeAndPlaceInTheTable) {
    // Give every key a distinct pattern, then check where it landed.
    for (int key = 1; key <= 56; ++key) {
        fill(0x100, key_size(key), static_cast<std::uint8_t>(key << 2));
        call(0x0D, static_cast<std::uint16_t>(key), 0x100);
    }
    const std::array<std::uint8_t, 788> table = m.dos().key_table();
    int offset = 0;
    for (int key = 1; key <= 56; ++key) {
        for (int i = 0; i < key_size(key); ++i)
            ASSERT_EQ(table[offset + i], static_cast<std::uint8_t>((key << 2) + i)) << "key " << key << " byte " << i;
        offset += key_size(key);
    }
    EXPECT_EQ(offset, 786);

    // A read gives back exactly the key's bytes and writes nothing past them.
    for (int key : {0x0A, 0x15, 0x19, 0x1F, 0x20, 0x38}) {
        fill(0x300, 20, 0xF0);
        call(0x0C, static_cast<std::uint16_t>(key), 0x300);
        for (int i = 0; i < key_size(key); ++i) EXPECT_EQ(at(0x300 + i), static_cast<std::uint8_t>((key << 2) + i)) << key;
        EXPECT_EQ(at(static_cast<std::uint16_t>(0x300 + key_size(key))), static_cast<std::uint8_t>(0xF0 + key_size(key))) << key;
    }
}

TEST_F(DosKeys, WholeTableRoundTrip) {
    fill(0x400, 788, 0x11);
    call(0x0D, 0x00FF, 0x400);
    fill(0x800, 788, 0);
    call(0x0C, 0x00FF, 0x800);
    for (int i = 0; i < 788; ++i) ASSERT_EQ(at(static_cast<std::uint16_t>(0x800 + i)), static_cast<std::uint8_t>(0x11 + i)) << i;
    EXPECT_EQ(m.dos().key_table()[787], static_cast<std::uint8_t>(0x11 + 787));
}

TEST_F(DosKeys, DefaultsAndUnknownCalls) {
    // Cursor keys give the console's control codes; F1-F10 have commands.
    const std::array<std::uint8_t, 788> table = m.dos().key_table();
    const int cursor = 20 * 16 + 4 * 6;  // key 19h
    EXPECT_EQ(table[cursor], 0x0B);
    EXPECT_EQ(table[cursor + 6], 0x08);
    EXPECT_EQ(table[cursor + 12], 0x0C);
    EXPECT_EQ(table[cursor + 18], 0x0A);
    for (int k = 0; k < 10; ++k) EXPECT_GE(table[k * 16], 'a') << "F" << k + 1;

    fill(0x100, 16, 0x77);
    for (std::uint16_t key : {0, 57, 0x100}) {
        Regs r = call(0x0C, key, 0x100);
        EXPECT_EQ(r.ax, key);
        EXPECT_EQ(at(0x100), 0x77);
        call(0x0D, key, 0x100);
    }
    Regs r = call(0x0E, 1, 0x100);
    EXPECT_EQ(at(0x100), 0x77);
    EXPECT_EQ(m.dos().key_table(), table);
    EXPECT_EQ(r.ax, 1);
}

}  // namespace
}  // namespace pc98
