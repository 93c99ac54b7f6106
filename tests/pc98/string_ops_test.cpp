#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "pc98/machine.h"

namespace {

using pc98::Machine;

// Conventional and other plain memory that some run or move reaches.
struct Range {
    std::uint32_t begin, end;
};
constexpr Range kPlainMemory[] = {{0x00000, 0x00200}, {0x10000, 0x10400}, {0x20000, 0x28200}, {0x90000, 0x90100},
                                  {0x9FF00, 0xA0000}, {0xA4000, 0xA8000}, {0xE8000, 0xE8100}, {0xFFF00, 0x100000}};

std::uint8_t at(Machine& m, std::uint32_t linear) {
    return m.read8(static_cast<std::uint16_t>(linear >> 4), static_cast<std::uint16_t>(linear & 0x0F));
}

// Everything a run could have touched: that memory, both banks of planes,
// text VRAM, and the dirty area left behind.
void expect_same(Machine& a, Machine& b) {
    for (const Range& r : kPlainMemory)
        for (std::uint32_t x = r.begin; x < r.end; ++x) {
            ASSERT_EQ(at(a, x), at(b, x)) << std::hex << x;
        }
    for (int bank = 0; bank < 2; ++bank)
        for (int p = 0; p < 4; ++p)
            ASSERT_EQ(std::memcmp(a.video().plane(bank, p), b.video().plane(bank, p), pc98::kPlaneBytes), 0)
                << "bank " << bank << " plane " << p;
    ASSERT_EQ(std::memcmp(a.video().text_vram(), b.video().text_vram(), 0x4000), 0);
    const pc98::DirtyArea da = a.video().take_dirty_area(), db = b.video().take_dirty_area();
    ASSERT_EQ(da.rows, db.rows);
    for (std::size_t y = 0; y < da.rows.size(); ++y) {
        if (!da.rows.test(y)) continue;
        ASSERT_TRUE(da.first[y] == db.first[y] && da.last[y] == db.last[y]) << "row " << y;
    }
}

using Tiles = std::array<std::uint8_t, 4>;
constexpr Tiles kMixedTiles{0xFF, 0x00, 0x5A, 0xF0};

// A machine with known bytes everywhere a run might reach, the charger set
// as the case asks and the dirty area taken.
void prepare(Machine& m, std::uint8_t charger_mode, int drawn_bank, const Tiles& tiles = kMixedTiles) {
    std::vector<std::uint8_t> bytes(0x8000);
    for (std::uint32_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8));
    for (const Range& r : kPlainMemory)
        for (std::uint32_t x = r.begin; x < r.end; ++x)
            m.write8(static_cast<std::uint16_t>(x >> 4), static_cast<std::uint16_t>(x & 0x0F), bytes[x % bytes.size()]);
    for (int bank = 0; bank < 2; ++bank) {
        m.out(0xA6, static_cast<std::uint8_t>(bank));
        for (std::uint16_t seg : {0xA800, 0xB000, 0xB800, 0xE000}) {
            bytes[0] = static_cast<std::uint8_t>(seg >> 8 ^ bank);  // each plane a little different
            m.copy_to(seg, 0, bytes.data(), 0x8000);
        }
    }
    for (std::uint8_t& b : bytes) b |= 1;
    m.copy_to(0xA000, 0, bytes.data(), 0x4000);
    m.out(0xA6, static_cast<std::uint8_t>(drawn_bank));
    m.out(0x7C, charger_mode);
    for (std::uint8_t t : tiles) m.out(0x7E, t);
    m.video().take_dirty_area();
}

struct Access {
    const char* name;
    std::uint16_t seg, off;
    std::uint32_t n;  // words for a fill, bytes for the others
};

// Runs that stay within one kind of memory and runs across every seam: the
// segment's wrap, RAM into text VRAM, text VRAM into RAM, RAM into plane 0,
// plane 0 into plane 1 (through the charger one window), plane 3's end, odd
// offsets and rows.
const Access kRuns[] = {
    {"conventional", 0x1000, 0x0010, 300},
    {"segment wrap", 0x9000, 0xFFF0, 40},
    {"odd offset at the wrap", 0x9000, 0xFFF1, 40},
    {"RAM into text VRAM", 0x9FFF, 0x0001, 30},
    {"text VRAM into RAM", 0xA000, 0x3FF3, 40},
    {"text cells", 0xA000, 0x00A0, 80},
    {"RAM into plane 0", 0xA400, 0x3FF8, 24},
    {"one plane row", 0xA800, 80 * 10 + 6, 13},
    {"odd, across rows", 0xA800, 80 * 20 + 75, 9},
    {"plane 0 into plane 1", 0xA800, 0x7FF9, 20},
    {"plane 3 into RAM", 0xE000, 0x7FF0, 20},
    {"whole plane", 0xB000, 0x0000, 0x4000},
    {"past the end of memory", 0xFFFF, 0x0008, 24},
};

struct Setting {
    const char* name;
    std::uint8_t charger;
    int drawn_bank;
    Tiles tiles = kMixedTiles;
};
// The tiles of a colour (each 00h or FFh) as the library sets them, and
// tiles of any bits.
const Setting kSettings[] = {
    {"charger off", 0x00, 0},
    {"read-modify-write", 0xC0, 0},
    {"tile write, plane 1 disabled", 0x82, 0},
    {"read-modify-write, bank not shown", 0xC4, 1},
    {"read-modify-write in colour 5", 0xC0, 0, {0xFF, 0x00, 0xFF, 0x00}},
    {"read-modify-write in colour 14, bank not shown", 0xC0, 1, {0x00, 0xFF, 0xFF, 0xFF}},
    {"read-modify-write in colour 0, plane 2 disabled", 0xC4, 0, {0x00, 0x00, 0x00, 0x00}},
    {"read-modify-write in colour 0", 0xC0, 0, {0x00, 0x00, 0x00, 0x00}},
    {"read-modify-write in colour 10, bank not shown", 0xC0, 1, {0x00, 0xFF, 0x00, 0xFF}},
};

void for_each_case(const std::function<void(const Access&, Machine&, Machine&)>& body) {
    for (const Setting& setting : kSettings) {
        for (const Access& run : kRuns) {
            SCOPED_TRACE(std::string(setting.name) + ", " + run.name);
            Machine bulk, single;
            prepare(bulk, setting.charger, setting.drawn_bank, setting.tiles);
            prepare(single, setting.charger, setting.drawn_bank, setting.tiles);
            body(run, bulk, single);
            expect_same(bulk, single);
        }
    }
}

TEST(MachineStrings, FillIsItsWordWritesInOrder) {
    // Twice, the marks of the first taken between: the second fill changes
    // no byte, and marks none.
    for_each_case([](const Access& run, Machine& bulk, Machine& single) {
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) bulk.video().take_dirty_area(), single.video().take_dirty_area();
            bulk.fill16(run.seg, run.off, 0xC35A, run.n);
            for (std::uint32_t i = 0; i < run.n; ++i)
                single.write16(run.seg, static_cast<std::uint16_t>(run.off + 2 * i), 0xC35A);
        }
    });
}

TEST(MachineStrings, CopiesInAndOutAreTheirByteAccessesInOrder) {
    for_each_case([](const Access& run, Machine& bulk, Machine& single) {
        std::vector<std::uint8_t> in(run.n), got(run.n), want(run.n);
        for (std::uint32_t i = 0; i < run.n; ++i) in[i] = static_cast<std::uint8_t>(i * 13 + 1);
        bulk.copy_from(run.seg, run.off, got.data(), run.n);
        for (std::uint32_t i = 0; i < run.n; ++i) want[i] = single.read8(run.seg, static_cast<std::uint16_t>(run.off + i));
        ASSERT_EQ(got, want);
        bulk.copy_to(run.seg, run.off, in.data(), run.n);
        for (std::uint32_t i = 0; i < run.n; ++i) single.write8(run.seg, static_cast<std::uint16_t>(run.off + i), in[i]);
    });
}

TEST(MachineStrings, RowsInAreTheirCopiesInOrder) {
    // A bitmap of five rows at the run's start, or one row put on all five:
    // rows 80 bytes apart, rows overlapping, and rows on one place; rows of
    // the run's width and of a single word.
    for_each_case([](const Access& run, Machine& bulk, Machine& single) {
        std::vector<std::uint8_t> bitmap(5 * 24);
        for (std::uint32_t i = 0; i < bitmap.size(); ++i) bitmap[i] = static_cast<std::uint8_t>(i * 37 + 5);
        for (std::uint32_t n : {std::min<std::uint32_t>(run.n, 24), 2u, 5u}) {
            for (std::uint32_t stride : {80u, 1u, 0u}) {
                for (bool repeat : {false, true}) {
                    if (repeat) bulk.repeat_rows_to(run.seg, run.off, stride, bitmap.data(), n, 5);
                    else bulk.copy_rows_to(run.seg, run.off, stride, bitmap.data(), n, 5);
                    for (std::uint32_t r = 0; r < 5; ++r)
                        for (std::uint32_t i = 0; i < n; ++i)
                            single.write8(run.seg, static_cast<std::uint16_t>(run.off + r * stride + i),
                                          bitmap[(repeat ? 0 : r * n) + i]);
                }
            }
        }
    });
}

TEST(MachineStrings, SpansAndGlyphRowsInAreTheirCopiesInOrder) {
    // The rows the library draws: spans (zeros, a byte in part, whole bytes,
    // a byte in part, zeros) put on every row, a line's or a dot's byte in
    // a word, and bitmaps of one and two bytes a row with blank rows among
    // them and at their end; beside them a row that is no span. Each write is compared by
    // itself, as a later one could cover what a wrong one left.
    const std::vector<std::vector<std::uint8_t>> rows = {
        {0x00, 0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xE0, 0x00},
        {0x07, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
         0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE},
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
        {0x01, 0xFF, 0xFF, 0x80},
        {0x01, 0x80},
        {0x00, 0x10},
        {0x3C},
        {0xFF},
        {0x00, 0xFF, 0x00, 0xFF},
    };
    std::vector<std::uint8_t> glyph(2 * 32);
    for (std::uint32_t r = 0; r < 32; ++r)
        if (r % 5 != 0 && r < 30) glyph[2 * r] = static_cast<std::uint8_t>(r * 29), glyph[2 * r + 1] = static_cast<std::uint8_t>(r * 53 + 1);
    for_each_case([&](const Access& run, Machine& bulk, Machine& single) {
        for (std::uint32_t count : {1u, 25u}) {
            for (std::uint32_t stride : {0u, 1u, 80u}) {
                for (const std::vector<std::uint8_t>& row : rows) {
                    const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(row.size(), run.n));
                    bulk.repeat_rows_to(run.seg, run.off, stride, row.data(), n, count);
                    for (std::uint32_t r = 0; r < count; ++r)
                        for (std::uint32_t i = 0; i < n; ++i)
                            single.write8(run.seg, static_cast<std::uint16_t>(run.off + r * stride + i), row[i]);
                    expect_same(bulk, single);
                }
            }
        }
        for (std::uint32_t n : {1u, 2u}) {
            bulk.copy_rows_to(run.seg, run.off, 80, glyph.data(), n, 32);
            for (std::uint32_t r = 0; r < 32; ++r)
                for (std::uint32_t i = 0; i < n; ++i)
                    single.write8(run.seg, static_cast<std::uint16_t>(run.off + r * 80 + i), glyph[r * n + i]);
            expect_same(bulk, single);
        }
    });
}

TEST(MachineStrings, SpanRowsAreTheirWordPatternsRepeated) {
    // A line's or a box's rows given as their edge words: the same as the
    // rows' bytes put by repeat_rows_to, for the masks the library draws
    // with (a pixel range's edges, a whole word, a one-pixel dot) and masks
    // that make no span (a gap inside, an empty word), one word to wider
    // than a pixel row, rows apart and overlapping.
    struct Masks {
        std::uint16_t first, last;
    };
    const Masks masks[] = {{0xFFFF, 0xFFFF}, {0xFF1F, 0x00F8}, {0x0700, 0xFFFF}, {0xFFFF, 0x80FF},
                           {0x0100, 0x0100}, {0x0080, 0x00C0}, {0xF00F, 0x0FF0}, {0x0000, 0xFF00}};
    for_each_case([&](const Access& run, Machine& bulk, Machine& single) {
        for (std::uint32_t words : {1u, 2u, 3u, 8u, 9u, 11u, 13u, 14u, 16u, 40u, 41u}) {
            words = std::max<std::uint32_t>(1, std::min(words, run.n / 2));
            for (std::uint32_t stride : {80u, 1u}) {
                for (const Masks& m : masks) {
                    std::vector<std::uint8_t> row(2 * words, 0xFF);
                    row[0] &= static_cast<std::uint8_t>(m.first);
                    row[1] &= static_cast<std::uint8_t>(m.first >> 8);
                    row[2 * words - 2] &= static_cast<std::uint8_t>(m.last);
                    row[2 * words - 1] &= static_cast<std::uint8_t>(m.last >> 8);
                    bulk.span_rows_to(run.seg, run.off, stride, words, m.first, m.last, 3);
                    single.repeat_rows_to(run.seg, run.off, stride, row.data(), 2 * words, 3);
                    expect_same(bulk, single);
                }
            }
        }
    });
}

TEST(MachineStrings, MoveIsItsByteCopiesInOrder) {
    // Each run moved to conventional memory, from it, onto itself shifted by
    // one (overlapping both ways), and between plane windows.
    for_each_case([](const Access& run, Machine& bulk, Machine& single) {
        struct Move {
            std::uint16_t ss, so, ds, dof;
        };
        const Move moves[] = {
            {run.seg, run.off, 0x2000, 0x0003},
            {0x2000, 0x0100, run.seg, run.off},
            {run.seg, run.off, run.seg, static_cast<std::uint16_t>(run.off + 1)},
            {run.seg, static_cast<std::uint16_t>(run.off + 1), run.seg, run.off},
            {run.seg, run.off, 0xB800, 0x0101},
        };
        for (const Move& mv : moves) {
            bulk.move(mv.ss, mv.so, mv.ds, mv.dof, run.n);
            for (std::uint32_t i = 0; i < run.n; ++i)
                single.write8(mv.ds, static_cast<std::uint16_t>(mv.dof + i),
                              single.read8(mv.ss, static_cast<std::uint16_t>(mv.so + i)));
        }
    });
}

TEST(VideoDirtyArea, KeepsTheColumnsWrittenInEachRow) {
    Machine m;
    auto& v = m.video();
    v.take_dirty_area();

    m.write16(0xA800, 80 * 5 + 10, 0xFFFF);  // bytes 10-11 of row 5
    m.write8(0xB000, 80 * 5 + 30, 0x01);     // and 30
    m.fill16(0xE000, 80 * 6 + 70, 0x00FF, 8);  // 70-79 of row 6, 0-5 of row 7
    m.write8(0xA000, 160 * 1 + 2 * 40, 'A');   // text cell 40 of row 1: pixel rows 16-31
    pc98::DirtyArea d = v.take_dirty_area();
    EXPECT_EQ(d.rows.count(), 3u + 16u);
    EXPECT_EQ(d.first[5], 10);
    EXPECT_EQ(d.last[5], 30);
    EXPECT_EQ(d.first[6], 70);
    EXPECT_EQ(d.last[6], 79);
    EXPECT_EQ(d.first[7], 0);
    EXPECT_EQ(d.last[7], 5);
    EXPECT_TRUE(d.rows.test(16) && d.rows.test(31));
    EXPECT_EQ(d.first[20], 40);
    EXPECT_EQ(d.last[20], 40);
    EXPECT_TRUE(v.take_dirty_area().rows.none());

    // A switch that changes the whole picture marks every row full width.
    m.out(0xA4, 1);
    d = v.take_dirty_area();
    EXPECT_TRUE(d.rows.all());
    EXPECT_EQ(d.first[5], 0);
    EXPECT_EQ(d.last[5], 79);
}

}  // namespace
