#include <gtest/gtest.h>

#include "pc98/machine.h"

namespace pc98 {
namespace {

Regs dos(Machine& m, std::uint16_t ax, std::uint16_t dx = 0) {
    Regs r;
    r.ax = ax;
    r.dx = dx;
    m.intr(0x21, r);
    return r;
}

TEST(DosInput, CharacterWithoutWaitingAndFlush) {
    Machine m;
    Regs r = dos(m, 0x0600, 0x00FF);
    EXPECT_TRUE(r.zero());

    m.keyboard().push_key(0x1E61);  // 'a'
    m.keyboard().push_key(0x1C0D);
    r = dos(m, 0x0600, 0x00FF);
    EXPECT_FALSE(r.zero());
    EXPECT_EQ(r.al(), 0x61);
    EXPECT_EQ(m.keyboard().pending(), 1);

    // 0Ch 06h throws away what is typed ahead before it looks.
    r = dos(m, 0x0C06, 0x00FF);
    EXPECT_TRUE(r.zero());
    EXPECT_EQ(m.keyboard().pending(), 0);
    EXPECT_EQ(m.read16(0, 0x0524), 0x0502);
    EXPECT_EQ(m.read16(0, 0x0526), 0x0502);

    // 06h with another DL writes it to the console.
    dos(m, 0x0600, 'Q');
    EXPECT_EQ(m.dos().console_output(), "Q");
}

TEST(DosClock, DateAndTimeFromTheMachineClock) {
    Machine m;
    m.clock().use_virtual(DateTime{1995, 2, 5, 9, 5, 3});  // a Sunday
    m.clock().advance(1'230'000);                           // 1.23 s later
    Regs d = dos(m, 0x2A00);
    EXPECT_EQ(d.cx, 1995);
    EXPECT_EQ(d.dh(), 2);
    EXPECT_EQ(d.dl(), 5);
    EXPECT_EQ(d.al(), 0);
    Regs t = dos(m, 0x2C00);
    EXPECT_EQ(t.ch(), 9);
    EXPECT_EQ(t.cl(), 5);
    EXPECT_EQ(t.dh(), 4);
    EXPECT_EQ(t.dl(), 23);

    m.clock().use_virtual(DateTime{1999, 12, 31, 23, 59, 59});
    m.clock().advance(1'000'000);
    d = dos(m, 0x2A00);
    EXPECT_EQ(d.cx, 2000);
    EXPECT_EQ(d.dh(), 1);
    EXPECT_EQ(d.dl(), 1);
    EXPECT_EQ(d.al(), 6);  // Saturday

    // Read again and again as a key wait does: each read of its own second.
    m.clock().use_virtual(DateTime{1999, 12, 31, 23, 59, 58});
    const struct {
        Micros step;
        int day, hour, second, hundredths;
    } reads[] = {{500'000, 31, 23, 58, 50}, {0, 31, 23, 58, 50}, {490'000, 31, 23, 58, 99},
                 {10'000, 31, 23, 59, 0}, {1'000'000, 1, 0, 0, 0}, {990'000, 1, 0, 0, 99}};
    for (const auto& r : reads) {
        m.clock().advance(r.step);
        t = dos(m, 0x2C00);
        d = dos(m, 0x2A00);
        EXPECT_EQ(d.dl(), r.day);
        EXPECT_EQ(t.ch(), r.hour);
        EXPECT_EQ(t.dh(), r.second);
        EXPECT_EQ(t.dl(), r.hundredths);
    }
}

TEST(DosVectors, SetGetAndTheStartValues) {
    Machine m;
    for (std::uint8_t v : {0x06, 0x23, 0x24}) {
        Regs r;
        r.ax = static_cast<std::uint16_t>(0x3500 | v);
        m.intr(0x21, r);
        EXPECT_TRUE(r.es != 0 || r.bx != 0) << int(v);
    }
    Regs set;
    set.ax = 0x2523;
    set.ds = 0x1234;
    set.dx = 0x5678;
    m.intr(0x21, set);
    EXPECT_EQ(m.read16(0, 0x23 * 4), 0x5678);  // the real vector table
    EXPECT_EQ(m.read16(0, 0x23 * 4 + 2), 0x1234);
    Regs get;
    get.ax = 0x3523;
    m.intr(0x21, get);
    EXPECT_EQ(get.es, 0x1234);
    EXPECT_EQ(get.bx, 0x5678);
}

TEST(DosBreak, CheckingStartsOnAndFollowsFunction33h) {
    Machine m;
    EXPECT_TRUE(m.dos().break_checking());
    EXPECT_EQ(dos(m, 0x3300).dl(), 1);
    dos(m, 0x3301, 0);
    EXPECT_FALSE(m.dos().break_checking());
    EXPECT_EQ(dos(m, 0x3300, 0x00FF).dl(), 0);
    dos(m, 0x3301, 1);
    EXPECT_TRUE(m.dos().break_checking());
}

TEST(Dos, IdleInterruptIsCountedAndUnknownCallsChangeNothing) {
    Machine m;
    Regs idle;
    m.intr(0x28, idle);
    m.intr(0x28, idle);
    EXPECT_EQ(m.dos().idle_calls(), 2);

    for (std::uint16_t ax : {0x0000, 0x3305, 0x4B03, 0x7F00, 0xFF00}) {
        Regs r;
        r.ax = ax;
        r.bx = 0x1111;
        r.cx = 0x2222;
        r.dx = 0x3333;
        r.ds = 0x4444;
        r.es = 0x5555;
        m.intr(0x21, r);
        if (r.carry()) continue;  // a refusal is allowed; a change without one is not
        EXPECT_EQ(r.ax, ax);
        EXPECT_EQ(r.bx, 0x1111);
        EXPECT_EQ(r.cx, 0x2222);
        EXPECT_EQ(r.dx, 0x3333);
        EXPECT_EQ(r.es, 0x5555);
    }
}

}  // namespace
}  // namespace pc98
