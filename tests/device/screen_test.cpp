// Graphics screen control: display, clearing, banks, palette, line mode, and
// the single save of a rectangle of all planes.
#include <cstring>

#include "device_fixture.h"

namespace {

class Screen : public DeviceTest {
protected:
    int held_blocks()
    {
        int n = 0;
        for (const pc98::MemoryBlock& b : m.dos().memory_blocks())
            if (b.owner != 0) n++;
        return n;
    }
    // A different byte in every plane position, so that moved bytes show.
    void fill_pattern(int bank = 0)
    {
        zq_gwpage(bank);
        for (unsigned p = 0; p < 4; p++) {
            const unsigned seg = p == 3 ? 0xE000 : 0xA800 + 0x800 * p;
            for (unsigned off = 0; off < 32000; off++) m.write8(static_cast<std::uint16_t>(seg), static_cast<std::uint16_t>(off), static_cast<std::uint8_t>(off * 7 + p * 31 + 1));
        }
    }
    std::vector<std::uint8_t> planes(int bank = 0)
    {
        std::vector<std::uint8_t> v;
        for (int p = 0; p < 4; p++) v.insert(v.end(), m.video().plane(bank, p), m.video().plane(bank, p) + 32000);
        return v;
    }
};

TEST_F(Screen, OnOffAndClear)
{
    zq_gon();
    EXPECT_TRUE(m.video().graphics_on());
    EXPECT_TRUE(m.video().analog_mode());
    EXPECT_EQ(m.crt_bios().display_area(), 0xC0);
    EXPECT_EQ(four_plane_flg, 1);

    zq_gwpage(1);
    zq_grpage(1);
    EXPECT_EQ(m.video().drawn_bank(), 1);
    EXPECT_EQ(m.video().displayed_bank(), 1);
    zq_gboxf(0, 0, 639, 399, 15);
    zq_pal_set(0, 1, 2, 3);
    zq_pal_set(8, 4, 5, 6);
    zq_pal_set(9, 7, 8, 9);
    EXPECT_EQ(m.video().analog_palette(9).r, 7);
    EXPECT_EQ(m.video().analog_palette(9).g, 8);
    EXPECT_EQ(m.video().analog_palette(9).b, 9);

    zq_goff();
    EXPECT_FALSE(m.video().graphics_on());
    EXPECT_EQ(pixel(100, 100, 1), 15);  // contents stay

    zq_gwpage(0);
    zq_gboxf(0, 0, 639, 399, 6);
    zq_gcls();
    EXPECT_TRUE(m.video().graphics_on());
    EXPECT_TRUE(m.video().text_on());
    EXPECT_EQ(m.video().drawn_bank(), 0);
    EXPECT_EQ(m.video().displayed_bank(), 0);
    const std::vector<std::uint8_t> zero(4 * 32000, 0);
    EXPECT_EQ(planes(0), zero);
    EXPECT_EQ(planes(1), zero);
    for (int e : {0, 8}) {
        EXPECT_EQ(m.video().analog_palette(e).r, 0);
        EXPECT_EQ(m.video().analog_palette(e).g, 0);
        EXPECT_EQ(m.video().analog_palette(e).b, 0);
    }
    EXPECT_EQ(m.video().analog_palette(9).g, 8);  // other entries stay
}

TEST_F(Screen, ClearTheDrawnBank)
{
    struct Case {
        const char* what;
        std::uint8_t flags;  // BIOS 054Ch
        int mode;
        int top, bottom;     // colour left in row 0 and row 399
    };
    const Case cases[] = {
        {"charger, 400 rows", 0x06, 0, 0, 0},
        {"charger, top 200 rows", 0x06, 1, 0, 15},
        {"no charger: planes 0-2 only", 0x04, 0, 8, 8},
        {"no charger, top 200 rows", 0x04, 1, 8, 15},
    };
    for (const Case& c : cases) {
        m.write8(0, pc98::kBiosGraphicsFlags, 0x06);
        zq_gwpage(0);
        zq_gboxf(0, 0, 639, 399, 3);
        zq_gwpage(1);
        zq_gboxf(0, 0, 639, 399, 15);
        m.write8(0, pc98::kBiosGraphicsFlags, c.flags);
        g_vram_clr(c.mode);
        EXPECT_EQ(pixel(0, 0, 1), c.top) << c.what;
        EXPECT_EQ(pixel(639, 199, 1), c.top) << c.what;
        EXPECT_EQ(pixel(0, 200, 1), c.bottom) << c.what;
        EXPECT_EQ(pixel(639, 399, 1), c.bottom) << c.what;
        EXPECT_EQ(pixel(320, 100, 0), 3) << c.what;  // the other bank is untouched
    }
}

TEST_F(Screen, PaletteModes)
{
    zq_gon();
    for (int e = 0; e < 16; e++) zq_pal_set(e, 3, 3, 3);
    zq_gdigital();
    EXPECT_FALSE(m.video().analog_mode());
    for (int c = 0; c < 8; c++) EXPECT_EQ(m.video().digital_palette(c), c);
    for (int e = 0; e < 16; e++) {
        const pc98::Rgb4 p = m.video().analog_palette(e);
        EXPECT_EQ(p.r, (e & 4) ? 15 : 0) << e;
        EXPECT_EQ(p.g, (e & 2) ? 15 : 0) << e;
        EXPECT_EQ(p.b, (e & 1) ? 15 : 0) << e;
    }
}

TEST_F(Screen, LineModeSwitch)
{
    struct Case {
        int lines;
        std::uint8_t area;
        bool ff400;
    };
    const Case cases[] = {{200, 0x40, false}, {400, 0xC0, true}, {201, 0x80, false}, {300, 0x80, false}};
    for (const Case& c : cases) {
        zq_gmode(c.lines);  // 300 leaves what 201 set
        EXPECT_EQ(m.crt_bios().display_area(), c.area) << c.lines;
        EXPECT_EQ(m.video().mode_flipflop1(4), c.ff400) << c.lines;
    }
}

TEST_F(Screen, StoreSizesAndProbe)
{
    start();
    struct Case {
        int x1, y1, x2, y2;
        unsigned start, width, rows;
    };
    const Case cases[] = {
        {0, 0, 15, 0, 0, 1, 1},
        {16, 10, 40, 12, 801, 4, 3},
        {8, 8, 352, 272, 639, 46, 265},
        {352, 272, 8, 8, 639, 46, 265},
    };
    for (const Case& c : cases) {
        const int before = held_blocks();
        ASSERT_EQ(zq_gr_store(c.x1, c.y1, c.x2, c.y2), 1);
        EXPECT_EQ(gr_start, c.start);
        EXPECT_EQ(gr_width, c.width);
        EXPECT_EQ(gr_rows, c.rows);
        EXPECT_EQ(held_blocks(), before + 4);
        const unsigned size = c.rows * c.width / 16 + 95;
        for (const pc98::MemoryBlock& b : m.dos().memory_blocks()) {
            for (int p = 0; p < 4; p++) {
                if (b.segment == gr_seg[p]) {
                    EXPECT_EQ(b.paragraphs, size);
                }
            }
        }
        zq_gr_restore();
        EXPECT_EQ(held_blocks(), before);
        EXPECT_EQ(gr_seg[0], 0u);
    }

    // (8, 8)-(352, 272): 856 paragraphs a plane, probed as two blocks of 1712.
    // Three planes (2568) would fit in 3000 free paragraphs, the probe does not.
    m.write8(0, pc98::kBiosGraphicsFlags, 0x02);
    m.dos().limit_free_memory(3000);
    const auto limited = m.dos().memory_blocks();
    EXPECT_EQ(zq_gr_store(8, 8, 352, 272), 0);
    EXPECT_EQ(m.dos().memory_blocks().size(), limited.size());  // nothing left allocated
    EXPECT_EQ(gr_seg[0], 0u);
}

TEST_F(Screen, StoreFailsWhenMemoryIsShort)
{
    start();
    const unsigned size = 265 * 46 / 16 + 95;  // 856
    struct Case {
        const char* what;
        unsigned free;
        int result;
    };
    const Case cases[] = {
        {"nothing free", 0, 0},
        {"one probe block only", 2 * size + 10, 0},
        {"probe fits, four planes do not", 4 * size + 2, 0},
        {"enough", 4 * size + 100, 1},
    };
    for (const Case& c : cases) {
        pc98::Machine fresh;
        pc98::set_machine(&fresh);
        zq_reset_state();
        fresh.dos().start_program("A:\\ZQCALC", {});
        fresh.dos().limit_free_memory(static_cast<std::uint16_t>(c.free));
        const auto before = fresh.dos().memory_blocks();
        EXPECT_EQ(zq_gr_store(8, 8, 352, 272), c.result) << c.what;
        if (c.result == 0) {
            const auto after = fresh.dos().memory_blocks();
            ASSERT_EQ(after.size(), before.size()) << c.what;
            for (std::size_t i = 0; i < after.size(); i++) EXPECT_EQ(after[i].owner, before[i].owner) << c.what;
        }
        pc98::set_machine(&m);
    }
}

TEST_F(Screen, StoreAndRestoreAreaBytes)
{
    start();
    for (int bank : {0, 1}) {
        SCOPED_TRACE(bank);
        fill_pattern(bank);
        const std::vector<std::uint8_t> orig = planes(bank);
        ASSERT_EQ(zq_gr_store(20, 5, 100, 30), 1);  // start 80*5 + 2 - 1 = 401, width 12, rows 26
        ASSERT_EQ(gr_start, 401u);
        ASSERT_EQ(gr_width, 12u);

        // a second store while one is held fails and keeps the first
        EXPECT_EQ(zq_gr_store(200, 100, 300, 200), 0);
        EXPECT_EQ(gr_start, 401u);

        zq_gboxf(0, 0, 639, 399, 0);
        zq_gr_restore();
        const std::vector<std::uint8_t> got = planes(bank);
        for (int p = 0; p < 4; p++)
            for (unsigned off = 0; off < 32000; off++) {
                const bool in = off >= 401 && (off - 401) / 80 < 26 && (off - 401) % 80 < 12;
                ASSERT_EQ(got[p * 32000 + off], in ? orig[p * 32000 + off] : 0) << "plane " << p << " byte " << off;
            }
        zq_gr_restore();  // nothing held: harmless
        EXPECT_EQ(planes(bank), got);
    }
}

TEST_F(Screen, ThreePlanesWithoutTheFourth)
{
    start();
    m.write8(0, pc98::kBiosGraphicsFlags, 0x02);
    zq_gboxf(0, 0, 639, 399, 15);
    const int before = held_blocks();
    ASSERT_EQ(zq_gr_store(0, 0, 63, 9), 1);
    EXPECT_EQ(held_blocks(), before + 3);
    EXPECT_EQ(gr_seg[3], 0u);
    zq_gboxf(0, 0, 639, 399, 0);
    zq_gr_restore();
    EXPECT_EQ(pixel(0, 0), 7);  // plane 3 neither saved nor restored
    EXPECT_EQ(pixel(55, 9), 7);  // the area ends with the first byte of the last group
    EXPECT_EQ(pixel(56, 9), 0);
    EXPECT_EQ(pixel(100, 20), 0);
    EXPECT_EQ(held_blocks(), before);
}

}  // namespace
