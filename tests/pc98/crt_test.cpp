#include <gtest/gtest.h>

#include <cstdint>

#include "pc98/machine.h"

namespace {

using pc98::Machine;
using pc98::Regs;

Regs call18(Machine& m, std::uint16_t ax, std::uint16_t cx = 0, std::uint16_t dx = 0) {
    Regs r;
    r.ax = ax;
    r.cx = cx;
    r.dx = dx;
    m.intr(0x18, r);
    return r;
}

TEST(CrtBios, ModeSetChangesRowsAndRasterByte) {
    struct Case {
        std::uint8_t mode;
        int rows, lines;
    };
    for (const Case c : {Case{0x01, 20, 20}, Case{0x00, 25, 16}, Case{0x21, 20, 20}}) {
        SCOPED_TRACE(int{c.mode});
        Machine m;
        call18(m, static_cast<std::uint16_t>(0x0A00 | c.mode));
        EXPECT_EQ(m.read8(0, pc98::kBiosRasterLines), c.lines - 1);
        EXPECT_EQ(m.video().text_rows(), c.rows);
        EXPECT_EQ(m.video().raster_lines_per_row(), c.lines);
        EXPECT_EQ(m.video().cursor().bottom_line, c.lines - 1) << "cursor covers the new row";
        EXPECT_EQ(call18(m, 0x0B00).al(), c.mode);
        EXPECT_EQ(m.crt_bios().mode(), c.mode);
    }
}

TEST(CrtBios, SenseOnAHighResolutionMachine) {
    Machine m;
    m.write8(0, pc98::kBiosMachineFlags, 0x08);
    EXPECT_EQ(call18(m, 0x0B00).al() & 0x10, 0x10) << "starts in the 31-line mode";
    call18(m, 0x0A00);
    EXPECT_EQ(call18(m, 0x0B00).al(), 0x00);
    call18(m, 0x0A10);
    EXPECT_EQ(call18(m, 0x0B00).al(), 0x10);

    Machine normal;
    EXPECT_EQ(call18(normal, 0x0B00).al(), 0x00);
}

TEST(CrtBios, DisplaySwitchesAndCursor) {
    Machine m;
    auto& v = m.video();
    call18(m, 0x0D00);
    EXPECT_FALSE(v.text_on());
    call18(m, 0x0C00);
    EXPECT_TRUE(v.text_on());
    call18(m, 0x4000);
    EXPECT_TRUE(v.graphics_on());
    call18(m, 0x4100);
    EXPECT_FALSE(v.graphics_on());
    call18(m, 0x1200);
    EXPECT_FALSE(v.cursor().shown);
    call18(m, 0x1100);
    EXPECT_TRUE(v.cursor().shown);
    call18(m, 0x1300, 0, 160 * 4 + 2 * 9);
    EXPECT_EQ(v.cursor().cell, 80 * 4 + 9);
    call18(m, 0x1B00);
    EXPECT_EQ(m.crt_bios().cg_access_mode(), 0x00);
    call18(m, 0x1B01);
    EXPECT_EQ(m.crt_bios().cg_access_mode(), 0x01);
}

TEST(CrtBios, DisplayAreaChoosesTheShownBank) {
    Machine m;
    call18(m, 0x4200, 0xD000);
    EXPECT_EQ(m.video().displayed_bank(), 1);
    EXPECT_EQ(m.crt_bios().display_area(), 0xD0);
    call18(m, 0x4200, 0xC000);
    EXPECT_EQ(m.video().displayed_bank(), 0);
    EXPECT_EQ(m.video().drawn_bank(), 0);
}

TEST(CrtBios, LeavesOtherFunctionsAlone) {
    Machine m;
    for (std::uint16_t ax : {0x0100, 0x0500, 0x1800, 0xFF01, 0x1400}) {
        Regs r;
        r.ax = ax;
        r.bx = 0x1234;
        EXPECT_FALSE(m.crt_bios().int18(r)) << std::hex << ax;
        EXPECT_EQ(r.ax, ax);
        EXPECT_EQ(r.bx, 0x1234);
    }
}

// The text GDC, as the cursor routines drive it.
constexpr std::uint16_t kTextStatus = 0x60, kTextCommand = 0x62;

TEST(TextGdc, CursorAddressRead) {
    Machine m;
    call18(m, 0x1300, 0, 2 * (80 * 24 + 79));
    EXPECT_EQ(m.in(kTextStatus) & 0x05, 0x04) << "queue empty, no data";
    m.out(kTextCommand, 0xE0);
    std::uint8_t bytes[5];
    for (auto& b : bytes) {
        ASSERT_EQ(m.in(kTextStatus) & 0x01, 0x01);
        b = m.in(kTextCommand);
    }
    EXPECT_EQ(m.in(kTextStatus) & 0x05, 0x04);
    const unsigned cell = 80 * 24 + 79;
    EXPECT_EQ(bytes[0], cell & 0xFF);
    EXPECT_EQ(bytes[1], cell >> 8);
    EXPECT_EQ(bytes[2], 0);

    // CSRW on the text GDC moves the cursor the same way.
    m.out(kTextCommand, 0x49);
    m.out(kTextStatus, 0x51);
    m.out(kTextStatus, 0x00);
    m.out(kTextStatus, 0x00);
    EXPECT_EQ(m.video().cursor().cell, 0x51);
}

TEST(TextGdc, CursorForm) {
    struct Case {
        const char* name;
        std::uint8_t p1, p2, p3;
        bool shown;
        int top, bottom;
        bool blink;
    };
    const Case cases[] = {
        {"overwrite", 0x8F, 0xC0, 15 * 8 + 3, true, 0, 15, true},
        {"insert", 0x8F, 15 - 2 + 0xC0, 15 * 8 + 3, true, 13, 15, true},
        {"steady, hidden", 0x0F, 0x25, 10 * 8, false, 5, 10, false},
        {"20-line row", 0x93, 0xC0, 19 * 8 + 3, true, 0, 19, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        m.out(kTextCommand, 0x4B);
        for (auto p : {c.p1, c.p2, c.p3}) m.out(kTextStatus, p);
        const auto cur = m.video().cursor();
        EXPECT_EQ(cur.shown, c.shown);
        EXPECT_EQ(cur.top_line, c.top);
        EXPECT_EQ(cur.bottom_line, c.bottom);
        EXPECT_EQ(cur.blink, c.blink);
    }
}

}  // namespace
