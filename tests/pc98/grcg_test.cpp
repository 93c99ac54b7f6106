#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "pc98/machine.h"

namespace {

using pc98::Machine;

constexpr std::array<std::uint16_t, 4> kPlaneSeg{0xA800, 0xB000, 0xB800, 0xE000};

void fill_planes(Machine& m, std::uint16_t off, std::array<std::uint8_t, 4> bytes) {
    for (int p = 0; p < 4; ++p) m.write8(kPlaneSeg[p], off, bytes[p]);
}

std::array<std::uint8_t, 4> planes_at(Machine& m, int bank, std::uint16_t off) {
    std::array<std::uint8_t, 4> out{};
    for (int p = 0; p < 4; ++p) out[p] = m.video().plane(bank, p)[off];
    return out;
}

void charger(Machine& m, std::uint8_t mode, std::array<std::uint8_t, 4> tiles) {
    m.out(0x7C, mode);
    for (auto t : tiles) m.out(0x7E, t);
}

struct WriteCase {
    const char* name;
    std::uint8_t mode;
    std::array<std::uint8_t, 4> tiles;
    std::array<std::uint8_t, 4> before;
    std::uint16_t plane_seg;  // which plane window the CPU writes to
    std::uint8_t data;
    std::array<std::uint8_t, 4> after;
};

TEST(Grcg, WritesThroughTheCharger) {
    const WriteCase cases[] = {
        // RMW: plane = (plane & ~data) | (tile & data)
        {"rmw", 0xC0, {0xFF, 0x00, 0xFF, 0x00}, {0x00, 0xFF, 0x0F, 0xAA}, 0xA800, 0x3C,
         {0x3C, 0xC3, 0x3F, 0x82}},
        {"rmw via plane 3 window", 0xC0, {0xFF, 0xFF, 0x00, 0xFF}, {0, 0, 0xFF, 0}, 0xE000, 0x81,
         {0x81, 0x81, 0x7E, 0x81}},
        {"rmw zero data leaves planes", 0xC0, {0xFF, 0xFF, 0xFF, 0xFF}, {1, 2, 3, 4}, 0xB000, 0x00,
         {1, 2, 3, 4}},
        // TDW: plane = tile, whatever the data
        {"tdw", 0x80, {0x12, 0x34, 0x56, 0x78}, {0xFF, 0xFF, 0xFF, 0xFF}, 0xB800, 0x01,
         {0x12, 0x34, 0x56, 0x78}},
        // Disable bits 0-3 keep planes 0-3 out of the write.
        {"rmw planes 0 and 2 disabled", 0xC5, {0xFF, 0xFF, 0xFF, 0xFF}, {0, 0, 0, 0}, 0xA800, 0xF0,
         {0x00, 0xF0, 0x00, 0xF0}},
        {"tdw plane 3 disabled", 0x88, {0x11, 0x22, 0x33, 0x44}, {9, 9, 9, 9}, 0xA800, 0xFF,
         {0x11, 0x22, 0x33, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        fill_planes(m, 123, c.before);
        charger(m, c.mode, c.tiles);
        m.write8(c.plane_seg, 123, c.data);
        EXPECT_EQ(planes_at(m, 0, 123), c.after);
        // Neighbours are untouched.
        EXPECT_EQ(planes_at(m, 0, 124), (std::array<std::uint8_t, 4>{}));
    }
}

TEST(Grcg, OffWritesTheAddressedPlaneOnly) {
    Machine m;
    charger(m, 0xC0, {0xFF, 0xFF, 0xFF, 0xFF});
    m.out(0x7C, 0x00);
    m.write8(0xB000, 7, 0x5A);
    EXPECT_EQ(planes_at(m, 0, 7), (std::array<std::uint8_t, 4>{0, 0x5A, 0, 0}));
}

TEST(Grcg, TileIndexRestartsWithEveryModeWrite) {
    Machine m;
    m.out(0x7C, 0x80);
    for (std::uint8_t t : {0xEE, 0xEE, 0xEE}) m.out(0x7E, t);  // left part-way
    charger(m, 0x80, {0x01, 0x02, 0x03, 0x04});                 // plane 0 first again
    m.write8(0xA800, 0, 0);
    EXPECT_EQ(planes_at(m, 0, 0), (std::array<std::uint8_t, 4>{1, 2, 3, 4}));

    // A fifth tile write wraps round to tile 0.
    m.out(0x7E, 0x09);
    m.write8(0xA800, 1, 0);
    EXPECT_EQ(planes_at(m, 0, 1), (std::array<std::uint8_t, 4>{9, 2, 3, 4}));
}

TEST(Grcg, Reads) {
    Machine m;
    fill_planes(m, 50, {0xF0, 0xCC, 0xAA, 0x0F});

    charger(m, 0xC0, {0, 0, 0, 0});
    EXPECT_EQ(m.read8(0xB000, 50), 0xCC) << "RMW reads the addressed plane";
    EXPECT_EQ(m.read8(0xE000, 50), 0x0F);

    // Compare: bits where every enabled plane equals its tile.
    charger(m, 0x80, {0xFF, 0xFF, 0xFF, 0x00});
    EXPECT_EQ(m.read8(0xA800, 50), 0x80);
    charger(m, 0x88, {0xFF, 0xFF, 0xFF, 0x00});  // plane 3 left out of the compare
    EXPECT_EQ(m.read8(0xA800, 50), 0x80);
    charger(m, 0x8E, {0xF0, 0, 0, 0});  // only plane 0 compared
    EXPECT_EQ(m.read8(0xB800, 50), 0xFF);
    charger(m, 0x80, {0x00, 0xCC, 0xAA, 0x0F});
    EXPECT_EQ(m.read8(0xA800, 50), 0x0F);

    m.out(0x7C, 0x00);
    EXPECT_EQ(m.read8(0xB800, 50), 0xAA);
}

TEST(Grcg, ActsOnTheBankReachedByMemory) {
    Machine m;
    m.out(0xA6, 1);
    charger(m, 0xC0, {0xFF, 0x00, 0xFF, 0x00});
    m.write8(0xA800, 10, 0xFF);
    m.out(0x7C, 0x00);
    EXPECT_EQ(planes_at(m, 1, 10), (std::array<std::uint8_t, 4>{0xFF, 0, 0xFF, 0}));
    EXPECT_EQ(planes_at(m, 0, 10), (std::array<std::uint8_t, 4>{}));
}

}  // namespace
