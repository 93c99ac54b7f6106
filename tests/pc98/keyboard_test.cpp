#include <gtest/gtest.h>

#include <vector>

#include "pc98/machine.h"

namespace pc98 {
namespace {

class RecordingFrontend : public Host {
public:
    void idle(Machine& m, Micros deadline) override {
        deadlines.push_back(deadline - m.clock().now());
        if (!keys.empty()) {
            m.keyboard().push_key(keys.front());
            keys.erase(keys.begin());
        }
    }
    std::vector<Micros> deadlines;
    std::vector<std::uint16_t> keys;
};

Regs call18(Machine& m, std::uint8_t ah, std::uint8_t al = 0) {
    Regs r;
    r.set_ah(ah);
    r.set_al(al);
    r.bx = 0xEEEE;
    m.intr(0x18, r);
    return r;
}

TEST(Keyboard, BufferFieldsLiveInTheWorkArea) {
    Machine m;
    EXPECT_EQ(m.read16(0, 0x0524), 0x0502);
    EXPECT_EQ(m.read16(0, 0x0526), 0x0502);
    EXPECT_EQ(m.read8(0, 0x0528), 0);

    ASSERT_TRUE(m.keyboard().push_key(0x3600));
    ASSERT_TRUE(m.keyboard().push_key(0x1C0D));
    EXPECT_EQ(m.read16(0, 0x0502), 0x3600);
    EXPECT_EQ(m.read16(0, 0x0504), 0x1C0D);
    EXPECT_EQ(m.read16(0, 0x0524), 0x0502);
    EXPECT_EQ(m.read16(0, 0x0526), 0x0506);
    EXPECT_EQ(m.read8(0, 0x0528), 2);

    Regs r = call18(m, 0x05);
    EXPECT_EQ(r.bh(), 1);
    EXPECT_EQ(r.ax, 0x3600);
    EXPECT_EQ(m.read16(0, 0x0524), 0x0504);
    EXPECT_EQ(m.read8(0, 0x0528), 1);

    // A program empties the buffer by writing the three fields; the BIOS
    // must see that at once.
    m.write16(0, 0x0524, 0x0502);
    m.write16(0, 0x0526, 0x0502);
    m.write8(0, 0x0528, 0);
    EXPECT_EQ(call18(m, 0x05).bh(), 0);
    ASSERT_TRUE(m.keyboard().push_key(0x001B));
    EXPECT_EQ(m.read16(0, 0x0502), 0x001B);
    EXPECT_EQ(call18(m, 0x05).ax, 0x001B);
}

TEST(Keyboard, WrapsAroundAndRefusesTheSeventeenthKey) {
    Machine m;
    Keyboard& kb = m.keyboard();
    // Move the pointers near the end first, so the run crosses the wrap.
    for (int i = 0; i < 10; ++i) {
        kb.push_key(0x1111);
        call18(m, 0x05);
    }
    for (int i = 0; i < 16; ++i) ASSERT_TRUE(kb.push_key(static_cast<std::uint16_t>(0x2000 + i))) << i;
    EXPECT_FALSE(kb.push_key(0x3000));
    EXPECT_EQ(kb.pending(), 16);
    for (int i = 0; i < 16; ++i) {
        Regs r = call18(m, 0x05);
        ASSERT_EQ(r.bh(), 1);
        EXPECT_EQ(r.ax, 0x2000 + i);
    }
    EXPECT_EQ(call18(m, 0x05).bh(), 0);
    EXPECT_EQ(m.read16(0, 0x0524), m.read16(0, 0x0526));
}

TEST(Keyboard, SenseLeavesTheKeyAndShiftStateIsReported) {
    Machine m;
    m.keyboard().push_key(0x3A00);
    Regs r = call18(m, 0x01);
    EXPECT_EQ(r.bh(), 1);
    EXPECT_EQ(r.ax, 0x3A00);
    EXPECT_EQ(m.keyboard().pending(), 1);
    EXPECT_EQ(call18(m, 0x00).ax, 0x3A00);
    EXPECT_EQ(call18(m, 0x01).bh(), 0);

    m.keyboard().set_shift_state(shift::kShift | shift::kCtrl);
    EXPECT_EQ(call18(m, 0x02).al(), 0x11);
    EXPECT_EQ(m.read8(0, 0x053A), 0x11);
}

TEST(Keyboard, EmptyPollsHandTheHostAWait) {
    Machine m;
    RecordingFrontend fe;
    m.set_host(&fe);
    m.set_idle_slice(5000);

    EXPECT_EQ(call18(m, 0x05).bh(), 0);
    EXPECT_EQ(call18(m, 0x01).bh(), 0);
    ASSERT_EQ(fe.deadlines.size(), 2u);
    EXPECT_EQ(fe.deadlines[0], 5000);

    // A waiting read lets the host run until it delivers a key.
    fe.keys = {0x1C0D};
    fe.deadlines.clear();
    EXPECT_EQ(call18(m, 0x00).ax, 0x1C0D);
    EXPECT_EQ(fe.deadlines.size(), 1u);

    // A read that finds a key does not wait.
    m.keyboard().push_key(0x3420);
    fe.deadlines.clear();
    call18(m, 0x05);
    EXPECT_TRUE(fe.deadlines.empty());
}

TEST(Keyboard, HeadlessEmptyPollMovesVirtualTimeOn) {
    Machine m;
    m.set_idle_slice(7000);
    const Micros before = m.clock().now();
    call18(m, 0x05);
    EXPECT_EQ(m.clock().now() - before, 7000);
}

TEST(Keyboard, KeyDownBitmapAndDataPort) {
    Machine m;
    m.keyboard().set_key_down(0x3A, true);  // byte 7, bit 2
    m.keyboard().set_key_down(0x00, true);
    EXPECT_EQ(m.read8(0, 0x052A + 7), 0x04);
    EXPECT_EQ(m.read8(0, 0x052A), 0x01);
    EXPECT_EQ(m.in(0x41), 0x00);
    EXPECT_EQ(call18(m, 0x04, 7).ah(), 0x04);
    m.keyboard().set_key_down(0x3A, false);
    EXPECT_EQ(m.read8(0, 0x052A + 7), 0x00);
    EXPECT_EQ(m.in(0x41), 0xBA);
}

TEST(Keyboard, AStopTypesEscapeAtEveryPollWithoutWaiting) {
    Machine m;
    RecordingFrontend f;
    m.set_host(&f);
    m.keyboard().push_key(0x3600);  // typed ahead: still read first
    m.request_stop();
    EXPECT_TRUE(m.stop_requested());
    EXPECT_EQ(call18(m, 0x00).ax, 0x3600);
    EXPECT_EQ(call18(m, 0x00).ax, 0x001B);
    EXPECT_EQ(call18(m, 0x05).bh(), 0);  // an empty poll types ESC for the next read
    EXPECT_EQ(call18(m, 0x05).ax, 0x001B);
    // A flush still ends: the stop types only when the program polls.
    Regs r;
    r.ax = 0x0C06;
    r.dx = 0x00FF;
    m.intr(0x21, r);
    EXPECT_TRUE(r.zero());
    EXPECT_TRUE(f.deadlines.empty());  // nothing waited for the frontend
    m.set_host(nullptr);
}

}  // namespace
}  // namespace pc98
