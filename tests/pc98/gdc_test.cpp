#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "pc98/machine.h"

namespace {

using pc98::Machine;
using Pixel = std::pair<int, int>;  // x, y

constexpr std::uint16_t kParam = 0xA0, kCommand = 0xA2;
constexpr std::uint16_t kBase[] = {0x4000, 0x8000, 0xC000, 0x0000};  // planes 0-3

void cmd(Machine& m, std::uint8_t c, std::initializer_list<std::uint8_t> params = {}) {
    m.out(kCommand, c);
    for (auto p : params) m.out(kParam, p);
}

void cursor(Machine& m, std::uint16_t base, int x, int y) {
    const unsigned ead = static_cast<unsigned>(40 * y + x / 16) + base;
    cmd(m, 0x49, {static_cast<std::uint8_t>(ead), static_cast<std::uint8_t>(ead >> 8),
                  static_cast<std::uint8_t>(((x % 16) << 4) | ((ead >> 16) & 3))});
}

void figs(Machine& m, int dir, int major, int minor) {
    auto lo = [](int v) { return static_cast<std::uint8_t>(v & 0xFF); };
    auto hi = [](int v) { return static_cast<std::uint8_t>((v >> 8) & 0x3F); };
    const int dc = major, d = 2 * minor - major, d2 = 2 * (minor - major), d1 = 2 * minor;
    cmd(m, 0x4C, {static_cast<std::uint8_t>(0x08 | dir), lo(dc), static_cast<std::uint8_t>(hi(dc) | 0x40),
                  lo(d), hi(d), lo(d2), hi(d2), lo(d1), hi(d1)});
}

void line(Machine& m, std::uint16_t base, int x, int y, int dir, int major, int minor) {
    cursor(m, base, x, y);
    figs(m, dir, major, minor);
    cmd(m, 0x6C);
}

std::set<Pixel> lit(Machine& m, int bank, int plane) {
    std::set<Pixel> out;
    const std::uint8_t* p = m.video().plane(bank, plane);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x)
            if ((p[80 * y + x / 8] >> (7 - x % 8)) & 1) out.insert({x, y});
    return out;
}

// Unit vectors of a direction code: major, minor (4-7 are 0-3 negated).
std::pair<Pixel, Pixel> axes(int dir) {
    static const std::pair<Pixel, Pixel> base[] = {
        {{0, 1}, {1, 0}}, {{1, 0}, {0, 1}}, {{1, 0}, {0, -1}}, {{0, -1}, {1, 0}}};
    auto [ma, mi] = base[dir & 3];
    const int s = dir >= 4 ? -1 : 1;
    return {{s * ma.first, s * ma.second}, {s * mi.first, s * mi.second}};
}

TEST(GdcLine, EveryDirectionDrawsAContinuousBresenhamLine) {
    struct Case {
        int dir, x, y, major, minor;
    };
    const Case cases[] = {
        {0, 100, 100, 37, 11}, {1, 100, 100, 37, 11}, {2, 100, 100, 37, 11}, {3, 100, 100, 37, 11},
        {4, 300, 300, 37, 11}, {5, 300, 300, 37, 11}, {6, 300, 300, 37, 11}, {7, 300, 300, 37, 11},
        {1, 10, 10, 20, 20},  // 45 degrees
        {3, 30, 40, 25, 25},  {1, 15, 5, 40, 0}, {0, 17, 5, 0, 0},  // single dot
        {1, 620, 390, 19, 9},                                      // to the bottom right corner
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "dir " << c.dir << " major " << c.major << " minor " << c.minor);
        Machine m;
        cmd(m, 0x23);  // set
        line(m, kBase[0], c.x, c.y, c.dir, c.major, c.minor);
        const auto got = lit(m, 0, 0);
        ASSERT_EQ(got.size(), static_cast<size_t>(c.major + 1));
        const auto [ma, mi] = axes(c.dir);
        for (int i = 0; i <= c.major; ++i) {
            // Along the major axis one pixel per step; the minor offset stays
            // within half a pixel of the ideal line.
            bool found = false;
            for (int j = 0; j <= c.minor && !found; ++j) {
                const Pixel p{c.x + i * ma.first + j * mi.first, c.y + i * ma.second + j * mi.second};
                if (got.count(p) && std::abs(2 * j * c.major - 2 * i * c.minor) <= c.major) found = true;
            }
            EXPECT_TRUE(found) << "step " << i;
        }
        const Pixel end{c.x + c.major * ma.first + c.minor * mi.first, c.y + c.major * ma.second + c.minor * mi.second};
        EXPECT_TRUE(got.count(end)) << "end " << end.first << "," << end.second;
        EXPECT_TRUE(lit(m, 0, 1).empty());
    }
}

TEST(GdcLine, ExactPixelsAcrossAWordBoundary) {
    Machine m;
    cmd(m, 0x23);
    line(m, kBase[0], 14, 20, 1, 4, 2);
    EXPECT_EQ(lit(m, 0, 0), (std::set<Pixel>{{14, 20}, {15, 21}, {16, 21}, {17, 22}, {18, 22}}));
}

TEST(GdcLine, WordAddressBaseChoosesThePlane) {
    for (int plane = 0; plane < 4; ++plane) {
        SCOPED_TRACE(plane);
        Machine m;
        cmd(m, 0x23);
        line(m, kBase[plane], 0, 0, 1, 7, 0);
        for (int p = 0; p < 4; ++p) EXPECT_EQ(lit(m, 0, p).size(), p == plane ? 8u : 0u);
    }
}

TEST(GdcLine, MultiPassTakesExactlyTheColour) {
    Machine m;
    // Background: colour 10 in rows 40..69.
    for (int y = 40; y < 70; ++y)
        for (int b = 0; b < 80; ++b) {
            m.write8(0xB000, static_cast<std::uint16_t>(80 * y + b), 0xFF);
            m.write8(0xE000, static_cast<std::uint16_t>(80 * y + b), 0xFF);
        }
    const int colour = 5;  // planes 0 and 2 set, 1 and 3 clear
    for (int p = 0; p < 4; ++p) {
        cmd(m, static_cast<std::uint8_t>(0x22 | ((colour >> p) & 1)));
        line(m, kBase[p], 20, 50, 0, 12, 5);
    }
    Machine ref;
    cmd(ref, 0x23);
    line(ref, kBase[0], 20, 50, 0, 12, 5);
    const auto pixels = lit(ref, 0, 0);
    ASSERT_EQ(pixels.size(), 13u);
    for (int y = 40; y < 70; ++y)
        for (int x = 0; x < 640; ++x) {
            int c = 0;
            for (int p = 0; p < 4; ++p) c |= ((m.video().plane(0, p)[80 * y + x / 8] >> (7 - x % 8)) & 1) << p;
            ASSERT_EQ(c, pixels.count({x, y}) ? colour : 10) << x << "," << y;
        }
}

TEST(GdcLine, ChargerOnePassColoursAllPlanes) {
    Machine m;
    m.write8(0xB800, 80 * 30 + 3, 0xFF);  // plane 2 set under the line's end
    m.write8(0xB800, 80 * 30 + 4, 0xFF);  // and beyond it
    m.out(0x7C, 0xC0);
    for (std::uint8_t t : {0x00, 0xFF, 0x00, 0xFF}) m.out(0x7E, t);  // colour 10
    cmd(m, 0x78, {0xFF, 0xFF});
    cmd(m, 0x20);
    line(m, kBase[0], 16, 30, 1, 15, 0);
    m.out(0x7C, 0x00);
    std::set<Pixel> row;
    for (int x = 16; x <= 31; ++x) row.insert({x, 30});
    EXPECT_TRUE(lit(m, 0, 0).empty());
    EXPECT_EQ(lit(m, 0, 1), row);
    EXPECT_EQ(lit(m, 0, 3), row);
    // Plane 2 loses the line's pixels, and only those.
    EXPECT_EQ(lit(m, 0, 2), (std::set<Pixel>{{32, 30}, {33, 30}, {34, 30}, {35, 30}, {36, 30}, {37, 30}, {38, 30}, {39, 30}}));
}

TEST(GdcLine, PatternAndDrawingModes) {
    auto row_bits = [](Machine& m, int n) {
        std::vector<int> v;
        for (int x = 0; x < n; ++x) v.push_back((m.video().plane(0, 0)[x / 8] >> (7 - x % 8)) & 1);
        return v;
    };
    const std::vector<int> none(20, 0);
    std::vector<int> pat3 = none;  // pattern 0003h: bits 0, 1, then 16, 17
    pat3[0] = pat3[1] = pat3[16] = pat3[17] = 1;
    std::vector<int> pat3_inv(20);
    for (int i = 0; i < 20; ++i) pat3_inv[i] = 1 - pat3[i];

    struct Case {
        const char* name;
        std::uint8_t background;
        std::uint8_t mode;
        const std::vector<int>& expect;
    };
    const Case cases[] = {
        {"replace on clear", 0x00, 0x20, pat3},  {"replace on set", 0xFF, 0x20, pat3},
        {"complement", 0xFF, 0x21, pat3_inv},    {"clear", 0xFF, 0x22, pat3_inv},
        {"set", 0x00, 0x23, pat3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        for (int b = 0; b < 3; ++b) m.write8(0xA800, static_cast<std::uint16_t>(b), c.background);
        cmd(m, 0x78, {0x03, 0x00});
        cmd(m, c.mode);
        line(m, kBase[0], 0, 0, 1, 19, 0);
        EXPECT_EQ(row_bits(m, 20), c.expect);
    }
}

TEST(GdcLine, DrawsIntoTheBankReachedByMemory) {
    Machine m;
    m.out(0xA6, 1);
    cmd(m, 0x23);
    line(m, kBase[0], 5, 5, 1, 3, 1);
    EXPECT_EQ(lit(m, 1, 0).size(), 4u);
    EXPECT_TRUE(lit(m, 0, 0).empty());
    // Drawing into the hidden bank changes no shown row.
    m.video().take_dirty_area();  // what was shown before
    line(m, kBase[0], 5, 9, 1, 3, 1);
    EXPECT_TRUE(m.video().take_dirty_area().rows.none());
    m.out(0xA6, 0);
    line(m, kBase[0], 5, 9, 1, 3, 1);
    const auto rows = m.video().take_dirty_area().rows;
    EXPECT_EQ(rows.count(), 2u);
    EXPECT_TRUE(rows.test(9) && rows.test(10));
}

TEST(GdcStatus, SequenceAfterFigd) {
    Machine m;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m.in(kParam) & 0x0E, 0x04) << "idle: queue empty, not drawing";
    cmd(m, 0x23);
    line(m, kBase[0], 0, 0, 1, 5, 2);
    EXPECT_EQ(m.in(kParam) & 0x0E, 0x0C);
    EXPECT_EQ(m.in(kParam) & 0x0E, 0x0C);
    EXPECT_EQ(m.in(kParam) & 0x0E, 0x04);
    EXPECT_EQ(m.in(kParam) & 0x0E, 0x04);

    // The vertical retrace bit comes and goes.
    bool seen_on = false, seen_off = false;
    for (int i = 0; i < 4; ++i) ((m.in(kParam) & 0x20) ? seen_on : seen_off) = true;
    EXPECT_TRUE(seen_on && seen_off);
}

TEST(GdcCommands, OthersConsumeTheirParameters) {
    Machine m;
    cmd(m, 0x23);
    cursor(m, kBase[0], 8, 8);
    figs(m, 1, 3, 0);
    // Commands that do not draw, with parameters that must not land in the
    // cursor or the figure.
    cmd(m, 0x0E, {0x00, 0x4E, 0x07, 0x25, 0x07, 0x07, 0x90, 0x65});
    cmd(m, 0x47, {0x28});
    cmd(m, 0x70, {0x00, 0x00, 0xF0, 0x3F});
    cmd(m, 0x0D);
    cmd(m, 0x0C);
    cmd(m, 0x6C);
    EXPECT_EQ(lit(m, 0, 0), (std::set<Pixel>{{8, 8}, {9, 8}, {10, 8}, {11, 8}}));
}

}  // namespace

namespace {

// Both GDCs are the one chip at their own ports: the address CSRW writes,
// CURD reads back, on either.
TEST(GdcCommands, EitherChipReadsBackItsCursorAddress) {
    for (const std::uint16_t base : {std::uint16_t{0x60}, std::uint16_t{0xA0}}) {
        SCOPED_TRACE(base);
        Machine m;
        m.out(base + 2, 0x49);
        for (const std::uint8_t p : {0x34, 0x12, 0x01}) m.out(base, p);
        m.out(base + 2, 0xE0);
        std::uint8_t bytes[5];
        for (auto& b : bytes) {
            ASSERT_EQ(m.in(base) & 0x01, 0x01) << "data ready";
            b = m.in(base + 2);
        }
        EXPECT_EQ(m.in(base) & 0x01, 0x00);
        EXPECT_EQ(bytes[0], 0x34);
        EXPECT_EQ(bytes[1], 0x12);
        EXPECT_EQ(bytes[2], 0x01);
    }
}

}  // namespace
