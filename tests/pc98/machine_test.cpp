#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "pc98/machine.h"

namespace pc98 {
namespace {

// The whole port list of the machine: who may read and who may write.
TEST(PortMap, TheMachineAnswersItsPortsAndNoOthers) {
    struct Access {
        bool read, write;
    };
    const std::map<std::uint16_t, Access> expected{
        {0x37, {false, true}},                                              // beeper
        {0x41, {true, false}},                                              // keyboard data
        {0x60, {true, true}},  {0x62, {true, true}},                        // text GDC
        {0x68, {false, true}}, {0x6A, {false, true}},                       // mode flip-flops
        {0x7C, {false, true}}, {0x7E, {false, true}},                       // charger
        {0xA0, {true, true}},  {0xA2, {true, true}},                        // graphics GDC
        {0xA4, {true, true}},  {0xA6, {true, true}},                        // banks
        {0xA8, {true, true}},  {0xAA, {true, true}}, {0xAC, {true, true}}, {0xAE, {true, true}},  // palette
    };
    Machine m;
    for (std::uint32_t port = 0; port < 0x200; ++port) {
        const auto p = static_cast<std::uint16_t>(port);
        const auto it = expected.find(p);
        const Access want = it == expected.end() ? Access{false, false} : it->second;
        EXPECT_EQ(m.ports().readable(p), want.read) << std::hex << port;
        EXPECT_EQ(m.ports().writable(p), want.write) << std::hex << port;
        // The listing names the chip and what each access does.
        const PortMap::Description d = m.ports().describe(p);
        EXPECT_EQ(d.chip.empty(), !want.read && !want.write) << std::hex << port;
        EXPECT_EQ(d.read.empty(), !want.read) << std::hex << port;
        EXPECT_EQ(d.write.empty(), !want.write) << std::hex << port;
    }
}

// Where a run of string operations is cut: at the end of each region of the
// memory map, and in memory between regions at the start of the next.
TEST(MemoryMap, RegionEnds) {
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0x00000, 0xA0000}, {0x9FFFF, 0xA0000}, {0xA0000, 0xA2000}, {0xA1FFF, 0xA2000}, {0xA2000, 0xA4000},
        {0xA4000, 0xA8000}, {0xA8000, 0xB0000}, {0xAFFFF, 0xB0000}, {0xB0000, 0xB8000}, {0xBFFFF, 0xC0000},
        {0xC0000, 0xE0000}, {0xE0000, 0xE8000}, {0xE7FFF, 0xE8000}, {0xE8000, 0x100000}, {0xFFFFF, 0x100000},
    };
    for (const auto& [address, end] : cases) EXPECT_EQ(Video::region_end(address), end) << std::hex << address;
    for (const std::uint32_t a : {0x9FFFFu, 0xA4000u, 0xC0000u, 0xE8000u}) EXPECT_FALSE(Video::claims(a)) << std::hex << a;
    for (const std::uint32_t a : {0xA0000u, 0xA3FFFu, 0xA8000u, 0xBFFFFu, 0xE0000u, 0xE7FFFu})
        EXPECT_TRUE(Video::claims(a)) << std::hex << a;
}

TEST(Unanswered, PortsAndFunctionsNobodyAnswersAreCounted) {
    Machine m;
    EXPECT_EQ(m.in(0x43), 0xFF);
    m.out(0x5F, 0x00);
    m.out(0x41, 0x00);  // the keyboard's port only reads
    Regs r;
    r.ax = 0x0300;  // int 21h 03h: auxiliary input, not served
    m.intr(0x21, r);
    r.ax = 0x0000;
    m.intr(0x10, r);  // no one is behind int 10h
    EXPECT_EQ(m.unanswered().ports, 3);
    EXPECT_EQ(m.unanswered().calls, 2);

    m.in(0x41);
    r.ax = 0x2A00;  // date
    m.intr(0x21, r);
    EXPECT_EQ(m.unanswered().ports, 3);
    EXPECT_EQ(m.unanswered().calls, 2);
}

TEST(Unanswered, TheTraceWritesALinePerEventOfItsTopics) {
    struct Case {
        const char* topics;
        std::string expect;
    } cases[] = {
        {"", ""},
        {"ports", "zq-trace: port in 43h\nzq-trace: port out 5Fh 01h\n"},
        {"int", "zq-trace: int 21h AX=0300h BX=0001h CX=0002h DX=0003h\n"},
        {"int,ports",
         "zq-trace: port in 43h\nzq-trace: port out 5Fh 01h\nzq-trace: int 21h AX=0300h BX=0001h CX=0002h DX=0003h\n"},
        {"all", ""},  // no such topic
    };
    for (const Case& c : cases) {
        Trace trace(c.topics);
        Regs r;
        r.ax = 0x0300;
        r.bx = 1;
        r.cx = 2;
        r.dx = 3;
        testing::internal::CaptureStderr();
        trace.port_read(0x43);
        trace.port_write(0x5F, 0x01);
        trace.call(0x21, r);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expect) << c.topics;
        EXPECT_EQ(trace.counts().ports, 2);
        EXPECT_EQ(trace.counts().calls, 1);
    }
}

TEST(BuzzerBios, SoundsAndSilencesTheBeeperThroughItsPort) {
    Machine m;
    Regs r;
    r.ax = 0x1700;
    m.intr(0x18, r);
    EXPECT_TRUE(m.beeper().sounding());
    r.ax = 0x1800;
    r.bx = 0x5454;  // the library's probe for a text-line driver is a buzzer off without one
    m.intr(0x18, r);
    EXPECT_FALSE(m.beeper().sounding());
    EXPECT_EQ(r.ax, 0x1800);
    ASSERT_EQ(m.beeper().timeline().size(), 2u);
    EXPECT_EQ(m.unanswered().calls, 0);
}

}  // namespace
}  // namespace pc98
