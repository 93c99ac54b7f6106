// The window as drawn into the graphics planes and the text screen, and the
// save of what lies under it.
#include "calc_fixture.h"

namespace calc_test {
namespace {

using Planes = std::array<std::vector<std::uint8_t>, 4>;

Planes planes_of(pc98::Machine& m)
{
    Planes p;
    for (int i = 0; i < 4; i++) p[i].assign(m.video().plane(m.video().displayed_bank(), i), m.video().plane(m.video().displayed_bank(), i) + 32000);
    return p;
}

std::vector<std::uint8_t> text_of(pc98::Machine& m)
{
    std::vector<std::uint8_t> t(m.video().text_vram(), m.video().text_vram() + 4000);
    t.insert(t.end(), m.video().attribute_vram(), m.video().attribute_vram() + 4000);
    return t;
}

// A screen that is not blank: colour 5 everywhere and "X" in every cell.
void paint_background()
{
    zq_gboxf(0, 0, 639, 399, 5);
    for (int y = 1; y <= 25; y++) zq_print(1, y, std::string(80, 'X').c_str());
}

// Covers the whole screen with colour 9 and "Y", to see what a restore brings back.
void overpaint()
{
    zq_gboxf(0, 0, 639, 399, 9);
    for (int y = 1; y <= 25; y++) zq_print(1, y, std::string(80, 'Y').c_str());
}

TEST(Window, RectanglesAtTheDefaultPosition)
{
    Rig r;
    r.begin();
    ASSERT_EQ(lx, 17);
    ASSERT_EQ(ly, 6);
    ASSERT_EQ(ZQd_gy_line, 16);
    paint_background();
    zq_gboxf(0, 0, 639, 399, 0);
    disp_ZQcal();
    pc98::Machine& m = r.m;
    const int body = ZQca[1], panel = ZQca[0], shadow = ZQd_sys[ZQS_PAL_BLACK];
    const int dark = ZQd_sys[ZQS_PAL_DARK], light = ZQd_sys[ZQS_PAL_LIGHT];
    const struct {
        int x, y, colour;
    } points[] = {
        // body (131,83)-(461,333) inside its bevel
        {133, 330, body}, {460, 332, body}, {133, 85, body},
        {130, 100, light}, {200, 82, light}, {462, 200, dark}, {300, 334, dark},
        // shadow to (464,336), two pixels beyond the frame
        {464, 336, shadow}, {463, 335, shadow}, {140, 336, shadow}, {464, 90, shadow},
        {465, 336, 0}, {464, 337, 0}, {463, 84, 0}, {132, 336, 0},
        // display panel (153,95)-(340,137)
        {154, 96, panel}, {339, 136, panel}, {152, 100, dark}, {200, 94, dark},
        {341, 100, light}, {200, 138, light}, {153, 95, dark}, {340, 137, light},
        // memory box (351,95)-(441,112)
        {352, 96, panel}, {440, 111, panel}, {350, 100, dark}, {400, 94, dark},
        {442, 100, light}, {400, 113, light},
    };
    for (const auto& p : points) EXPECT_EQ(pixel(m, p.x, p.y), p.colour) << p.x << "," << p.y;

    // Text cells under the window are blank so that the graphics show,
    // apart from the labels; labels sit in the row below a button's anchor.
    const std::uint8_t* t = m.video().text_vram();
    const std::uint8_t* a = m.video().attribute_vram();
    auto cell = [&](int x, int y) { return t[(y - 1) * 160 + (x - 1) * 2] | t[(y - 1) * 160 + (x - 1) * 2 + 1] << 8; };
    auto attr = [&](int x, int y) { return a[(y - 1) * 160 + (x - 1) * 2]; };
    for (int x : {16, 17, 58, 59})
        for (int y : {5, 6, 21, 22}) {
            bool blank = x >= 17 && x <= 58 && y >= 6 && y <= 21;
            EXPECT_EQ(cell(x, y), blank ? ' ' : 'X') << x << "," << y;
        }
    EXPECT_EQ(cell(lx + 31, ly + 4), 'V');
    EXPECT_EQ(attr(lx + 31, ly + 4), 0x01);  // colour 0
    EXPECT_EQ(attr(lx + 2, ly + 4), 0x21);   // credit text in colour 1
    EXPECT_EQ(cell(lx + 37, ly + 14), 'R');  // Re
    EXPECT_EQ(attr(lx + 37, ly + 14), 0xE1);  // the attribute of the blanked cell
    EXPECT_EQ(cell(lx + 16, ly + 6), 'R');   // RM
    EXPECT_EQ(cell(lx + 16, ly + 8), 'M');   // M+
    EXPECT_NE(cell(lx + 25, ly + 8), ' ');   // ７, a kanji cell
    EXPECT_NE(cell(lx + 18, ly + 10), ' ');  // ↑ centred on its wide button
    EXPECT_EQ(cell(lx + 16, ly + 10), ' ');
}

TEST(Window, SavesExactlyTheAreaUnderIt)
{
    Rig r;
    r.begin();
    paint_background();
    disp_ZQcal();
    ASSERT_EQ(ZQcal_dsw, 1);
    overpaint();
    zq_gr_restore();
    zq_txt_restore();
    pc98::Machine& m = r.m;
    // graphics (128,40)-(480,352): from the byte left of the group of x 128 to
    // the first byte of the group of x 480
    const struct {
        int x, y, colour;
    } points[] = {
        {120, 40, 5}, {487, 40, 5}, {120, 352, 5}, {487, 352, 5}, {300, 200, 5},
        {119, 40, 9}, {488, 40, 9}, {120, 39, 9}, {120, 353, 9}, {487, 353, 9},
    };
    for (const auto& p : points) EXPECT_EQ(pixel(m, p.x, p.y), p.colour) << p.x << "," << p.y;
    // text cells 17-59 x 6-21
    std::vector<std::uint8_t> text(m.video().text_vram(), m.video().text_vram() + 4000);
    for (int y = 5; y <= 22; y++)
        for (int x = 16; x <= 60; x++) {
            bool inside = x >= 17 && x <= 59 && y >= 6 && y <= 21;
            EXPECT_EQ(text_char(text, x, y), inside ? 'X' : 'Y') << x << "," << y;
        }
}

TEST(Window, AtTheLargestPositionTheSaveIsClampedToTheScreen)
{
    Rig r;
    r.begin({"/X=36", "/Y=9"});
    ASSERT_EQ(lx, 36);
    ASSERT_EQ(ly, 9);
    paint_background();
    disp_ZQcal();
    ASSERT_EQ(ZQcal_dsw, 1);
    overpaint();
    zq_gr_restore();
    zq_txt_restore();
    pc98::Machine& m = r.m;
    // (280,64)-(632,399): rows down to the last one, bytes from x 264 to x 631
    EXPECT_EQ(pixel(m, 264, 64), 5);
    EXPECT_EQ(pixel(m, 631, 399), 5);
    EXPECT_EQ(pixel(m, 632, 399), 9);
    EXPECT_EQ(pixel(m, 264, 63), 9);
    EXPECT_EQ(pixel(m, 263, 399), 9);
    std::vector<std::uint8_t> text(m.video().text_vram(), m.video().text_vram() + 4000);
    EXPECT_EQ(text_char(text, 78, 24), 'X');
    EXPECT_EQ(text_char(text, 79, 24), 'Y');
}

TEST(Window, DrawingTwiceGivesThePictureOfOnce)
{
    Rig r;
    r.begin();
    paint_background();
    disp_ZQcal();
    Planes once = planes_of(r.m);
    std::vector<std::uint8_t> text_once = text_of(r.m);
    std::strcpy(ZQcal_acc, "123.");
    ZQcal_degit();
    ZQcal_show_button(5, 1);
    disp_ZQcal();
    EXPECT_EQ(ZQcal_dsw, 1);
    EXPECT_TRUE(planes_of(r.m) == once);
    EXPECT_TRUE(text_of(r.m) == text_once);
}

TEST(Window, PressedThenReleasedButtonIsTheReleasedButton)
{
    Rig r;
    r.begin();
    disp_ZQcal();
    Planes released = planes_of(r.m);
    for (int i : {0, 11, 12, 15, 17, 27}) {
        ZQcal_show_button(i, 1);
        EXPECT_FALSE(planes_of(r.m) == released) << i;
        ZQcal_show_button(i, 2);
        EXPECT_TRUE(planes_of(r.m) == released) << i;
    }
}

TEST(Window, FailedGraphicsSaveHoldsNoTextSave)
{
    Rig r;
    r.begin();
    paint_background();
    // Room for the text save (43 x 16 cells, 4 bytes each) but not for the graphics.
    r.m.dos().limit_free_memory(600);
    disp_ZQcal();
    EXPECT_EQ(ZQcal_dsw, 0);
    // The window is drawn all the same.
    EXPECT_EQ(pixel(r.m, 133, 330), ZQca[1]);
    // No text save is left: a new one can be made.
    int h = zq_txt_store(1, 1, 2, 2);
    EXPECT_NE(h, 0);
    zq_txt_restore();
    // And a second window draw tries the text save again.
    disp_ZQcal();
    EXPECT_EQ(ZQcal_dsw, 0);
    EXPECT_NE(zq_txt_store(1, 1, 2, 2), 0);
    zq_txt_restore();
}

}  // namespace
}  // namespace calc_test
