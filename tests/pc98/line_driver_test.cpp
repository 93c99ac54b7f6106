#include <gtest/gtest.h>

#include "pc98/line_drivers.h"

namespace pc98 {
namespace {

Regs int18(Machine& m, std::uint16_t ax, std::uint16_t bx = 0) {
    Regs r;
    r.ax = ax;
    r.bx = bx;
    m.intr(0x18, r);
    return r;
}

// The rows the library derives from the driver: sense with BX = C0A3h; with
// bit 4 the FF03h pair (plus one each unless bit 5), picked by DOS's line mode.
int c0a3_rows(Machine& m) {
    Regs r = int18(m, 0x0B00, 0xC0A3);
    const std::uint8_t mode = r.al();
    int first = 20, second = 25;
    if (mode & 0x10) {
        r.set_bl(0);
        r.ax = 0xFF03;
        m.intr(0x18, r);
        first = r.ah() + ((mode & 0x20) ? 0 : 1);
        second = r.al() + ((mode & 0x20) ? 0 : 1);
    }
    return m.read8(0x60, 0x113) != 0 ? second : first;
}

TEST(C0A3Driver, RecognisedOnlyWhenInstalled) {
    Machine m;
    EXPECT_EQ(int18(m, 0x0B00, 0xC0A3).al() & 0x40, 0);
    C0A3Driver drv;
    m.install_resident(0x18, c0a3_driver(drv));
    EXPECT_EQ(int18(m, 0x0B00, 0xC0A3).al() & 0x70, 0x50);
    EXPECT_EQ(int18(m, 0x0B00, 0x0000).al() & 0x40, 0);  // a plain sense still goes to the BIOS
    drv.counts_as_is = true;
    EXPECT_EQ(int18(m, 0x0B00, 0xC0A3).al() & 0x70, 0x70);
}

TEST(C0A3Driver, RowCountsFollowTheLineModeAndTheAsIsBit) {
    struct Case {
        bool extended, as_is;
        std::uint8_t line_mode;
        int rows;
    } cases[] = {
        {true, false, 1, 30}, {true, false, 0, 24}, {true, true, 1, 29},
        {true, true, 0, 23},  {false, false, 1, 25}, {false, true, 0, 20},
    };
    for (const Case& c : cases) {
        Machine m;
        C0A3Driver drv;
        drv.extended = c.extended;
        drv.counts_as_is = c.as_is;
        m.install_resident(0x18, c0a3_driver(drv));
        m.write8(0x60, 0x113, c.line_mode);
        EXPECT_EQ(c0a3_rows(m), c.rows) << c.extended << c.as_is << int(c.line_mode);
    }
}

TEST(C0A3Driver, SwitchToTwentyFiveRowsAndBack) {
    Machine m;
    C0A3Driver drv;
    m.install_resident(0x18, c0a3_driver(drv));
    int18(m, 0x0A01);  // the BIOS in its 20-row mode
    ASSERT_EQ(c0a3_rows(m), 30);

    // The forcing sequence: FF01h, then a mode set through the driver with the
    // sensed byte less bits 0, 4 and 5.
    const std::uint8_t saved = int18(m, 0x0B00, 0xC0A3).al();
    int18(m, 0xFF01);
    int18(m, static_cast<std::uint16_t>(0x0A00 | (saved & 0xCE)), 0xC0A3);
    EXPECT_EQ(c0a3_rows(m), 25);
    EXPECT_EQ(drv.mode_sets, 1);
    EXPECT_EQ(m.crt_bios().mode(), 0x00);  // the driver's bits never reach the BIOS

    int18(m, 0xFF02);
    EXPECT_EQ(c0a3_rows(m), 30);
    EXPECT_EQ(m.crt_bios().mode(), 0x01);
}

TEST(Driver5454, PresenceRowCountAndRestore) {
    Machine m;
    EXPECT_NE(int18(m, 0x1800, 0x5454).ax, 0x5454);
    Driver5454 drv;
    m.install_resident(0x18, driver_5454(drv));
    EXPECT_EQ(int18(m, 0x1800, 0x5454).ax, 0x5454);
    EXPECT_NE(int18(m, 0x1800, 0x0000).ax, 0x5454);
    EXPECT_EQ(int18(m, 0x1806, 0x5454).al(), 30);

    for (std::uint16_t ax : {0x180A, 0x1802, 0x1804}) int18(m, ax, 0x5454);
    EXPECT_EQ(int18(m, 0x1806, 0x5454).al(), 25);
    int18(m, 0x180B, 0x5454);
    EXPECT_EQ(int18(m, 0x1806, 0x5454).al(), 30);
}

}  // namespace
}  // namespace pc98
