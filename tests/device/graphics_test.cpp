// Lines, boxes and bitmaps on the graphics planes.
#include <cmath>
#include <cstdlib>
#include <map>

#include "device_fixture.h"

namespace {

class Graphics : public DeviceTest {
protected:
    // Pixels whose colour is not `bg`, with their colours.
    std::map<std::pair<int, int>, int> changed(int bg)
    {
        std::map<std::pair<int, int>, int> v;
        for (int y = 0; y < 400; y++)
            for (int x = 0; x < 640; x++)
                if (int c = pixel(x, y); c != bg) v[{x, y}] = c;
        return v;
    }
    using Pixels = std::map<std::pair<int, int>, int>;
    static Pixels hline(int y, int xa, int xb, int c)
    {
        Pixels p;
        for (int x = xa; x <= xb; x++) p[{x, y}] = c;
        return p;
    }
    static Pixels vline(int x, int ya, int yb, int c)
    {
        Pixels p;
        for (int y = ya; y <= yb; y++) p[{x, y}] = c;
        return p;
    }
};

TEST_F(Graphics, StraightLinesChecksAndClamps)
{
    struct Case {
        const char* what;
        int x1, y1, x2, y2, color;
        Pixels expect;
    };
    const Case cases[] = {
        {"single point", 10, 10, 10, 10, 5, {{{10, 10}, 5}}},
        {"span", 20, 50, 100, 50, 3, hline(50, 20, 100, 3)},
        {"span reversed", 100, 50, 20, 50, 3, hline(50, 20, 100, 3)},
        {"vertical bottom first", 30, 80, 30, 20, 9, vline(30, 20, 80, 9)},
        {"span in one group", 17, 5, 30, 5, 15, hline(5, 17, 30, 15)},
        {"whole row", 0, 399, 639, 399, 1, hline(399, 0, 639, 1)},
        {"colour 16", 10, 10, 50, 10, 16, {}},
        {"colour -1", 10, 10, 50, 10, -1, {}},
        {"x1 past the right edge before ordering", 700, 10, 100, 10, 2, {}},
        {"x2 clamped", 100, 10, 700, 10, 2, hline(10, 100, 639, 2)},
        {"y1 below the screen", 5, 400, 5, 500, 2, {}},
        {"y2 above the screen", 5, -3, 5, -1, 2, {}},
        {"vertical clamped at both ends", 5, -30, 5, 900, 4, vline(5, 0, 399, 4)},
    };
    for (const Case& c : cases) {
        zq_gboxf(0, 0, 639, 399, 0);
        zq_line(c.x1, c.y1, c.x2, c.y2, c.color);
        EXPECT_EQ(changed(0), c.expect) << c.what;
    }
}

TEST_F(Graphics, FilledAndOutlinedBoxes)
{
    zq_gboxf(0, 0, 639, 399, 10);
    EXPECT_TRUE(changed(10).empty());

    struct Case {
        const char* what;
        int x1, y1, x2, y2, color;
        int bx1, by1, bx2, by2;  // the box that must be coloured, or bx1 < 0 for none
    };
    const Case cases[] = {
        {"same 16-pixel group", 3, 2, 9, 6, 5, 3, 2, 9, 6},
        {"group edges", 15, 0, 16, 3, 6, 15, 0, 16, 3},
        {"across groups, rows reversed", 7, 40, 70, 20, 12, 7, 20, 70, 40},
        {"x reversed", 70, 20, 7, 40, 12, 7, 20, 70, 40},
        {"clamped", -50, -50, 900, 2, 1, 0, 0, 639, 2},
        {"off the left", -50, 0, -1, 10, 1, -1, 0, 0, 0},
        {"colour 16", 0, 0, 10, 10, 16, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        zq_gboxf(0, 0, 639, 399, 0);
        zq_gboxf(c.x1, c.y1, c.x2, c.y2, c.color);
        Pixels expect;
        if (c.bx1 >= 0)
            for (int y = c.by1; y <= c.by2; y++)
                for (int x = c.bx1; x <= c.bx2; x++) expect[{x, y}] = c.color;
        EXPECT_EQ(changed(0), expect) << c.what;
    }

    // outline: each edge its own colour, later edges win the corners; the top
    // colour 20 is clamped to 15, only the left colour is range-tested
    zq_gboxf(0, 0, 639, 399, 0);
    zq_gbox(100, 50, 40, 10, 3, 20, 5, 6);
    Pixels expect = vline(40, 10, 50, 3);
    for (auto& [p, c] : hline(10, 40, 100, 15)) expect[p] = c;
    for (auto& [p, c] : vline(100, 10, 50, 5)) expect[p] = c;
    for (auto& [p, c] : hline(50, 40, 100, 6)) expect[p] = c;
    EXPECT_EQ(changed(0), expect);

    zq_gboxf(0, 0, 639, 399, 0);
    zq_gbox(0, 0, 10, 10, 16, 1, 1, 1);
    zq_gbox(0, 0, 10, 10, -1, 1, 1, 1);
    EXPECT_TRUE(changed(0).empty());
}

// Slanted lines: octant, both ends, one pixel per step of the major axis, and
// exactly the line's colour in every plane drawn.
class SlantedLine : public Graphics {
protected:
    void check(int x1, int y1, int x2, int y2, int color, int bg, int expect_color)
    {
        zq_gboxf(0, 0, 639, 399, bg);
        zq_line(x1, y1, x2, y2, color);
        const Pixels got = changed(bg);
        const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
        const int major = std::max(dx, dy);
        SCOPED_TRACE(testing::Message() << x1 << "," << y1 << "-" << x2 << "," << y2);
        EXPECT_EQ(static_cast<int>(got.size()), major + 1);
        EXPECT_TRUE(got.count({x1, y1}));
        EXPECT_TRUE(got.count({x2, y2}));
        for (auto& [p, c] : got) {
            EXPECT_EQ(c, expect_color);
            // within half a pixel of the ideal line along the minor axis
            const double t = dx >= dy ? double(p.first - x1) / (x2 - x1) : double(p.second - y1) / (y2 - y1);
            const double ideal = dx >= dy ? y1 + t * (y2 - y1) : x1 + t * (x2 - x1);
            EXPECT_LE(std::fabs((dx >= dy ? p.second : p.first) - ideal), 0.5 + 1e-9);
        }
    }
};

TEST_F(SlantedLine, OctantsAndPixels)
{
    zq_gon();
    struct Case {
        int x1, y1, x2, y2;
        int octant;
    };
    const Case cases[] = {
        {10, 10, 20, 100, 0},   // steep, down
        {10, 10, 200, 60, 1},   // flat, down
        {10, 10, 110, 110, 1},  // 45 degrees down
        {200, 10, 10, 60, 2},   // given right to left: ends exchanged, so going up
        {10, 100, 200, 60, 2},  // flat, up
        {10, 110, 110, 10, 3},  // 45 degrees up
        {10, 300, 40, 20, 3},   // steep, up
        {631, 1, 639, 399, 0},
    };
    for (const Case& c : cases) {
        check(c.x1, c.y1, c.x2, c.y2, 5, 10, 5);
        EXPECT_EQ(line_fig, 0x08 | c.octant) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
    }
}

TEST_F(SlantedLine, ClampMovesTheEndAlongOneAxis)
{
    zq_gon();
    check(0, 0, 100, 100, 7, 0, 7);
    const Pixels direct = changed(0);
    zq_gboxf(0, 0, 639, 399, 0);
    zq_line(-100, 0, 100, 100, 7);
    EXPECT_EQ(changed(0), direct);
}

TEST_F(SlantedLine, PassesPerPlane)
{
    struct Case {
        const char* what;
        std::uint8_t flags, flags2;
        int color, bg, expect;
    };
    const Case cases[] = {
        {"four planes", 0x06, 0x00, 5, 10, 5},
        {"four planes, colour 8 over 7", 0x06, 0x00, 8, 7, 8},
        {"three planes leave plane 3", 0x02, 0x00, 5, 10, 13},
        {"one charger pass (EGC)", 0x06, 0x40, 6, 9, 6},
        {"EGC and the GDC clock", 0x06, 0x44, 3, 12, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m.write8(0, pc98::kBiosGraphicsFlags, c.flags);
        m.write8(0, pc98::kBiosGraphicsFlags2, c.flags2);
        gr_setup();
        check(20, 30, 300, 200, c.color, c.bg, c.expect);
        EXPECT_EQ(line_dc & 0x4000, (c.flags2 & 0x04) ? 0x4000u : 0u);
        EXPECT_TRUE(m.interrupt_flag());
        // the charger is off again: a plane write reaches plane 0 only
        m.write8(0xA800, 0, 0xFF);
        EXPECT_EQ(m.video().plane(0, 1)[0], (c.bg & 2) ? 0xFF : 0x00);
    }
}

TEST_F(Graphics, LinesBeforeTheFirstSetupUseThreePlanes)
{
    zq_gboxf(0, 0, 639, 399, 8);
    zq_line(0, 0, 50, 20, 1);
    EXPECT_EQ(pixel(0, 0), 9);
    EXPECT_EQ(pixel(50, 20), 9);
}

TEST_F(Graphics, BitmapThroughTheCharger)
{
    zq_gboxf(0, 0, 639, 399, 2);
    // 20 pixels wide: two bytes per row, the last four pixels lost
    const unsigned char bitmap[] = {
        0b10000001, 0b11111111,
        0b01000010, 0b00000000,
        0b00111100, 0b10101010,
    };
    zq_gr_char_print(3, 11, bitmap, 20, 3, 0x1C);  // colour low four bits: 12
    Pixels expect;
    for (int r = 0; r < 3; r++)
        for (int i = 0; i < 16; i++)
            if (bitmap[r * 2 + i / 8] & (0x80 >> (i % 8))) expect[{16 + i, 10 + r}] = 12;
    EXPECT_EQ(changed(2), expect);

    zq_gboxf(0, 0, 639, 399, 0);
    const unsigned char one[] = {0xFF};
    zq_gr_char_print(0, 0, one, 8, 1, 4);  // 0 counts as 1
    EXPECT_EQ(changed(0), hline(0, 0, 7, 4));
}

TEST_F(Graphics, TextRowHeight)
{
    EXPECT_EQ(zq_gline(), 16);
    m.write8(0, pc98::kBiosRasterLines, 19);
    EXPECT_EQ(zq_gline(), 20);
}

}  // namespace
