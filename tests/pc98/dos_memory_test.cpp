#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc98/machine.h"

namespace pc98 {
namespace {

using namespace std::string_literals;

Regs dos(Machine& m, std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t es = 0) {
    Regs r;
    r.ax = ax;
    r.bx = bx;
    r.es = es;
    m.intr(0x21, r);
    return r;
}

std::uint32_t free_paragraphs(Machine& m) {
    std::uint32_t n = 0;
    for (const MemoryBlock& b : m.dos().memory_blocks())
        if (b.owner == 0) n += b.paragraphs;
    return n;
}

// The chain in memory: 'M'...'Z', each control block one paragraph in front
// of its block, sizes adding up to the whole of conventional memory.
void expect_sound_chain(Machine& m) {
    const std::vector<MemoryBlock> blocks = m.dos().memory_blocks();
    ASSERT_FALSE(blocks.empty());
    std::uint32_t expected_next = blocks.front().segment;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const MemoryBlock& b = blocks[i];
        EXPECT_EQ(b.segment, expected_next);
        const std::uint16_t mcb = static_cast<std::uint16_t>(b.segment - 1);
        EXPECT_EQ(m.read8(mcb, 0), i + 1 == blocks.size() ? 'Z' : 'M');
        EXPECT_EQ(m.read16(mcb, 1), b.owner);
        EXPECT_EQ(m.read16(mcb, 3), b.paragraphs);
        expected_next = b.segment + b.paragraphs + 1u;
    }
    EXPECT_EQ(expected_next, 0xA001u);
}

TEST(DosMemory, AllocateFreeAndMergeKeepTheChainSound) {
    Machine m;
    expect_sound_chain(m);
    const std::uint32_t free_at_start = free_paragraphs(m);

    Regs a = dos(m, 0x4800, 0x100);
    Regs b = dos(m, 0x4800, 0x200);
    Regs c = dos(m, 0x4800, 0x10);
    ASSERT_FALSE(a.carry() || b.carry() || c.carry());
    EXPECT_EQ(b.ax, a.ax + 0x101);  // first fit, packed one after the other
    EXPECT_EQ(c.ax, b.ax + 0x201);
    expect_sound_chain(m);

    // Releasing the middle block leaves a hole that a smaller request reuses.
    EXPECT_FALSE(dos(m, 0x4900, 0, b.ax).carry());
    Regs d = dos(m, 0x4800, 0x80);
    EXPECT_EQ(d.ax, b.ax);
    expect_sound_chain(m);

    for (std::uint16_t seg : {a.ax, c.ax, d.ax}) EXPECT_FALSE(dos(m, 0x4900, 0, seg).carry());
    expect_sound_chain(m);
    EXPECT_EQ(free_paragraphs(m), free_at_start);  // every neighbour merged back
}

TEST(DosMemory, RefusalsReportTheLargestBlock) {
    Machine m;
    const std::uint32_t all = free_paragraphs(m);
    Regs too_big = dos(m, 0x4800, 0xFFFF);
    EXPECT_TRUE(too_big.carry());
    EXPECT_EQ(too_big.ax, 8);
    EXPECT_EQ(too_big.bx, all);

    Regs a = dos(m, 0x4800, 0x40);
    struct Case {
        const char* what;
        std::uint16_t segment;
    } cases[] = {
        {"inside a block", static_cast<std::uint16_t>(a.ax + 1)},
        {"its control block", static_cast<std::uint16_t>(a.ax - 1)},
        {"video memory", 0xA000},
        {"zero", 0},
    };
    for (const Case& k : cases) {
        Regs r = dos(m, 0x4900, 0, k.segment);
        EXPECT_TRUE(r.carry()) << k.what;
        EXPECT_EQ(r.ax, 9) << k.what;
    }
    expect_sound_chain(m);
}

TEST(DosMemory, LimitFreeMemoryLeavesExactlyThatMuch) {
    Machine m;
    m.dos().limit_free_memory(2500);
    EXPECT_EQ(free_paragraphs(m), 2500u);
    expect_sound_chain(m);
    Regs r = dos(m, 0x4800, 4000);
    EXPECT_TRUE(r.carry());
    EXPECT_EQ(r.bx, 2500);
    EXPECT_FALSE(dos(m, 0x4800, 2500).carry());

    m.dos().limit_free_memory(0);
    r = dos(m, 0x4800, 1);
    EXPECT_TRUE(r.carry());
    EXPECT_EQ(r.bx, 0);

    // A new limit replaces the old one rather than adding to it.
    m.dos().limit_free_memory(1000);
    EXPECT_EQ(free_paragraphs(m), 1000u);
    expect_sound_chain(m);
}

TEST(DosMemory, ResizeGrowsIntoFreeNeighbourAndShrinks) {
    Machine m;
    Regs a = dos(m, 0x4800, 0x100);
    Regs b = dos(m, 0x4800, 0x100);
    dos(m, 0x4900, 0, b.ax);
    EXPECT_FALSE(dos(m, 0x4A00, 0x180, a.ax).carry());
    EXPECT_FALSE(dos(m, 0x4A00, 0x20, a.ax).carry());
    expect_sound_chain(m);
    Regs c = dos(m, 0x4800, 0x10);
    EXPECT_EQ(c.ax, a.ax + 0x21);  // the freed tail is reused

    m.dos().limit_free_memory(0);
    Regs r = dos(m, 0x4A00, 0x40, c.ax);
    EXPECT_TRUE(r.carry());
    EXPECT_EQ(r.ax, 8);
    EXPECT_EQ(r.bx, 0x10);
}

std::string env_bytes(Machine& m, std::uint16_t seg, std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(m.read8(seg, static_cast<std::uint16_t>(i))));
    return s;
}

TEST(DosProgram, EnvironmentBlockPspAndDataBlock) {
    Machine m;
    m.dos().start_program("A:\\TOOLS\\ZQCALC", {"PATH=C:\\bin;C:\\usr\\bin", "ZQDEF=C:\\etc\\zq", "TMP = C:\\T"});
    const std::uint16_t psp = m.dos().psp();
    EXPECT_EQ(dos(m, 0x5100).bx, psp);
    EXPECT_EQ(dos(m, 0x6200).bx, psp);
    EXPECT_EQ(m.dos().data_segment(), psp + 0x10);

    const std::uint16_t env = m.read16(psp, 0x2C);
    const std::string expected = "PATH=C:\\bin;C:\\usr\\bin\0ZQDEF=C:\\etc\\zq\0TMP = C:\\T\0\0\x01\0A:\\TOOLS\\ZQCALC\0"s;
    EXPECT_EQ(env_bytes(m, env, expected.size()), expected);

    // Both blocks belong to the program; the data block is PSP and 64 KB.
    bool env_owned = false, prog_owned = false;
    for (const MemoryBlock& b : m.dos().memory_blocks()) {
        if (b.segment == env) env_owned = b.owner == psp && b.paragraphs * 16u >= expected.size();
        if (b.segment == psp) prog_owned = b.owner == psp && b.paragraphs == 0x1010;
    }
    EXPECT_TRUE(env_owned);
    EXPECT_TRUE(prog_owned);

    // The next program starts with the previous one's blocks given back.
    const std::uint32_t free_before = free_paragraphs(m);
    Regs extra = dos(m, 0x4800, 0x300);
    ASSERT_FALSE(extra.carry());
    m.dos().start_program("A:\\ZQCALC", {});
    EXPECT_EQ(free_paragraphs(m), free_before + (expected.size() + 15) / 16 - 1);
    expect_sound_chain(m);
}

// The PSP and data block of a program started after another are zeros again
// wherever the one before wrote, on whole pages and on the parts of pages at
// their ends alike.
TEST(DosProgram, ANewProgramsMemoryStartsAsZeros) {
    Machine m;
    m.dos().start_program("A:\\ZQCALC", {"A=1"});
    const std::uint16_t old_psp = m.dos().psp();
    for (std::uint32_t i = 0; i < 0x10100; ++i)
        m.write8(static_cast<std::uint16_t>(old_psp + i / 16), static_cast<std::uint16_t>(i % 16), 0xAB);
    m.dos().start_program("A:\\ZQCALC", {"A LONGER ENVIRONMENT=" + std::string(100, 'x')});
    const std::uint16_t psp = m.dos().psp();
    ASSERT_NE(psp, old_psp);
    std::uint32_t dirty = 0;
    for (std::uint32_t i = 0x100; i < 0x10100; ++i)
        dirty += m.read8(static_cast<std::uint16_t>(psp + i / 16), static_cast<std::uint16_t>(i % 16)) != 0;
    EXPECT_EQ(dirty, 0u);
    EXPECT_EQ(m.read8(psp, 0x40), 0);  // the PSP's own bytes beyond the ones set
    EXPECT_EQ(m.read8(psp, 0x00), 0xCD);
}

TEST(DosProgram, EmptyEnvironmentStillEndsInTwoNuls) {
    Machine m;  // the default program
    const std::uint16_t env = m.read16(m.dos().psp(), 0x2C);
    EXPECT_EQ(env_bytes(m, env, 14), "\0\0\x01\0A:\\ZQCALC\0"s);
}

TEST(DosProgram, EnvironmentIsCappedAt32K) {
    Machine m;
    const std::string big = "BIG=" + std::string(20000, 'x');
    m.dos().start_program("A:\\ZQCALC", {big, big, "SMALL=1"});
    const std::uint16_t env = m.read16(m.dos().psp(), 0x2C);
    for (const MemoryBlock& b : m.dos().memory_blocks()) {
        if (b.segment == env) {
            EXPECT_LE(b.paragraphs, 0x800);
        }
    }
    // The second big entry did not fit; the small one after it did.
    const std::string head = big + "\0SMALL=1\0\0\x01\0A:\\ZQCALC\0"s;
    EXPECT_EQ(env_bytes(m, env, head.size()), head);
}

}  // namespace
}  // namespace pc98
