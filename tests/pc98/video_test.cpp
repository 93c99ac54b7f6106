#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "pc98/machine.h"

namespace {

using pc98::Machine;

TEST(VideoMemory, MachineAtStart) {
    Machine m;
    const auto& v = m.video();
    for (int cell = 0; cell < 0x1000; ++cell) {
        ASSERT_EQ(v.text_vram()[2 * cell], 0x20) << cell;
        ASSERT_EQ(v.text_vram()[2 * cell + 1], 0x00) << cell;
        ASSERT_EQ(v.attribute_vram()[2 * cell], 0xE1) << cell;
    }
    for (int bank = 0; bank < 2; ++bank) {
        for (int p = 0; p < 4; ++p) {
            for (int i = 0; i < pc98::kPlaneBytes; ++i) ASSERT_EQ(v.plane(bank, p)[i], 0);
        }
    }
    EXPECT_EQ(v.displayed_bank(), 0);
    EXPECT_EQ(v.drawn_bank(), 0);
    EXPECT_FALSE(v.graphics_on());
    EXPECT_TRUE(v.text_on());
    EXPECT_FALSE(v.analog_mode());
    EXPECT_EQ(m.crt_bios().mode(), 0x00);
    EXPECT_EQ(v.text_rows(), 25);
    EXPECT_EQ(v.raster_lines_per_row(), 16);
    const auto c = v.cursor();
    EXPECT_TRUE(c.shown);
    EXPECT_EQ(c.cell, 0);
    EXPECT_EQ(c.top_line, 0);
    EXPECT_EQ(c.bottom_line, 15);
    EXPECT_TRUE(c.blink);
}

TEST(VideoMemory, TextAndAttributeVram) {
    Machine m;
    m.write16(0xA000, 160, 0x2204);
    m.write8(0xA200, 160, 0x45);
    EXPECT_EQ(m.read16(0xA000, 160), 0x2204);
    EXPECT_EQ(m.read8(0xA200, 160), 0x45);
    EXPECT_EQ(m.video().text_vram()[160], 0x04);
    EXPECT_EQ(m.video().text_vram()[161], 0x22);
    EXPECT_EQ(m.video().attribute_vram()[160], 0x45);
    // The last bytes of each area.
    m.write8(0xA000, 0x1FFF, 0x77);
    m.write8(0xA200, 0x1FFF, 0x66);
    EXPECT_EQ(m.video().text_vram()[0x1FFF], 0x77);
    EXPECT_EQ(m.video().attribute_vram()[0x1FFF], 0x66);
}

TEST(VideoMemory, PlaneWindowsAndBanks) {
    struct Window {
        std::uint16_t seg;
        int plane;
    };
    const Window windows[] = {{0xA800, 0}, {0xB000, 1}, {0xB800, 2}, {0xE000, 3}};
    Machine m;
    for (const auto& w : windows) {
        SCOPED_TRACE(w.plane);
        m.out(0xA6, 0);
        m.write8(w.seg, 0x7FFF, static_cast<std::uint8_t>(0x10 + w.plane));
        m.out(0xA6, 1);
        m.write8(w.seg, 0x7FFF, static_cast<std::uint8_t>(0x20 + w.plane));
        EXPECT_EQ(m.read8(w.seg, 0x7FFF), 0x20 + w.plane);
        m.out(0xA6, 0);
        EXPECT_EQ(m.read8(w.seg, 0x7FFF), 0x10 + w.plane);
        EXPECT_EQ(m.video().plane(0, w.plane)[0x7FFF], 0x10 + w.plane);
        EXPECT_EQ(m.video().plane(1, w.plane)[0x7FFF], 0x20 + w.plane);
    }
    // The displayed bank is chosen apart from the drawn one; bit 0 only.
    m.out(0xA4, 0x03);
    m.out(0xA6, 0x02);
    EXPECT_EQ(m.video().displayed_bank(), 1);
    EXPECT_EQ(m.video().drawn_bank(), 0);
    // Memory beside the windows is plain RAM.
    m.write8(0xA400, 0, 0x99);
    EXPECT_EQ(m.read8(0xA400, 0), 0x99);
}

// A block read of a plane: zeros from a bank never drawn on, the drawn bytes
// once it is, each bank apart.
TEST(VideoMemory, BlockReadsOfPlanes) {
    Machine m;
    std::uint8_t got[4];
    std::memset(got, 0x55, sizeof got);
    m.copy_from(0xB000, 0x100, got, sizeof got);
    for (std::uint8_t b : got) EXPECT_EQ(b, 0);
    m.out(0xA6, 1);
    m.write8(0xB000, 0x101, 0x3C);
    m.copy_from(0xB000, 0x100, got, sizeof got);
    EXPECT_EQ(got[0], 0);
    EXPECT_EQ(got[1], 0x3C);
    m.out(0xA6, 0);
    std::memset(got, 0x55, sizeof got);
    m.copy_from(0xB000, 0x100, got, sizeof got);
    for (std::uint8_t b : got) EXPECT_EQ(b, 0);
}

TEST(VideoDirtyRows, MarksWhatTheScreenShows) {
    Machine m;
    auto& v = m.video();
    EXPECT_TRUE(v.take_dirty_area().rows.all()) << "a fresh machine needs a full draw";
    EXPECT_TRUE(v.take_dirty_area().rows.none());

    // Plane byte in the displayed bank: its pixel row.
    m.write8(0xB800, 80 * 123 + 5, 0xFF);
    auto rows = v.take_dirty_area().rows;
    EXPECT_EQ(rows.count(), 1u);
    EXPECT_TRUE(rows.test(123));

    // The bank not shown marks nothing, and offsets past row 399 neither.
    m.out(0xA6, 1);
    m.write8(0xA800, 80 * 7, 0xFF);
    m.out(0xA6, 0);
    m.write8(0xA800, 32000, 0xFF);
    EXPECT_TRUE(v.take_dirty_area().rows.none());

    // A text cell of row 2 (0-based): raster rows 32..47; its attribute too.
    m.write8(0xA000, 160 * 2 + 10, 'A');
    rows = v.take_dirty_area().rows;
    EXPECT_EQ(rows.count(), 16u);
    EXPECT_TRUE(rows.test(32) && rows.test(47));
    m.write8(0xA000, 160 * 2 + 10, 'A');  // what the cell already holds changes nothing
    EXPECT_TRUE(v.take_dirty_area().rows.none());
    m.write8(0xA200, 160 * 24, 0x41);
    rows = v.take_dirty_area().rows;
    EXPECT_EQ(rows.count(), 16u);
    EXPECT_TRUE(rows.test(384) && rows.test(399));

    // Cursor move: the old and the new row.
    pc98::Regs r;
    r.ax = 0x1300;
    r.dx = 160 * 3;
    m.intr(0x18, r);
    rows = v.take_dirty_area().rows;
    EXPECT_EQ(rows.count(), 32u);
    EXPECT_TRUE(rows.test(0) && rows.test(15) && rows.test(48) && rows.test(63));

    // Bank, palette and display switches: everything.
    for (auto [port, value] : {std::pair{0xA4, 1}, {0xA8, 0x37}, {0x6A, 0x01}, {0x68, 0x08}}) {
        m.out(static_cast<std::uint16_t>(port), static_cast<std::uint8_t>(value));
        EXPECT_TRUE(v.take_dirty_area().rows.all()) << std::hex << port;
    }
    r.ax = 0x4000;
    m.intr(0x18, r);
    EXPECT_TRUE(v.take_dirty_area().rows.all());
}

TEST(VideoDirtyRows, TwentyRowModeUsesTwentyLines) {
    Machine m;
    pc98::Regs r;
    r.ax = 0x0A01;
    m.intr(0x18, r);
    m.video().take_dirty_area();  // the mode switch's own
    m.write8(0xA000, 160 * 19, 'x');
    const auto rows = m.video().take_dirty_area().rows;
    EXPECT_EQ(rows.count(), 20u);
    EXPECT_TRUE(rows.test(380) && rows.test(399));
}

}  // namespace
