#include "host/composer.h"

#include <gtest/gtest.h>

#include "host/font.h"
#include "pc98/machine.h"
#include "screen_fixture.h"

namespace host {
namespace {

using testing::at;
using testing::FakeScreen;
using testing::Rgb;

constexpr Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255};

// The text colours 0-7 as attribute bits 5-7 give them.
constexpr Rgb kTextColours[8] = {{0, 0, 0},     {0, 0, 255},   {255, 0, 0},   {255, 0, 255},
                                 {0, 255, 0},   {0, 255, 255}, {255, 255, 0}, {255, 255, 255}};

class ComposerTest : public ::testing::Test {
protected:
    Font font;
    Composer composer{font};
    FakeScreen screen;

    // True where the glyph row of a one-byte code has ink at pixel column i.
    bool ink(std::uint8_t code, int line, int i) { return (font.single(code).rows[static_cast<std::size_t>(line)] >> (7 - i)) & 1; }
};

TEST_F(ComposerTest, GraphicsThroughTheDigitalPalette) {
    for (int c = 0; c < 16; ++c) screen.pixel(c, 0, c);
    // Digital palette entry 1 shows green, entry 2 white; the fourth plane does not count.
    screen.state.digital_palette[1] = 4;
    screen.state.digital_palette[2] = 7;
    const Image& image = composer.compose(screen.state);
    const Rgb expected[8] = {kBlack, {0, 255, 0}, kWhite, {255, 0, 255}, {0, 255, 0}, {0, 255, 255}, {255, 255, 0}, kWhite};
    for (int c = 0; c < 16; ++c) EXPECT_EQ(at(image, c, 0), expected[c % 8]) << "colour " << c;
}

TEST_F(ComposerTest, GraphicsThroughTheAnalogPalette) {
    screen.state.analog = true;
    for (int i = 0; i < 16; ++i) {
        screen.state.analog_palette[static_cast<std::size_t>(i)] =
            pc98::Rgb4{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(15 - i), static_cast<std::uint8_t>(i / 2)};
        screen.pixel(100 + i, 399, i);
    }
    const Image& image = composer.compose(screen.state);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(at(image, 100 + i, 399), (Rgb{i * 17, (15 - i) * 17, (i / 2) * 17})) << i;
}

TEST_F(ComposerTest, GraphicsOffShowsBlack) {
    screen.fill(7);
    screen.state.graphics_on = false;
    const Image& image = composer.compose(screen.state);
    EXPECT_EQ(at(image, 0, 0), kBlack);
    EXPECT_EQ(at(image, 639, 399), kBlack);
}

TEST_F(ComposerTest, TextInFrontInItsColourWithGraphicsBetweenTheStrokes) {
    screen.fill(1);  // blue graphics
    for (int colour = 0; colour < 8; ++colour) screen.put(colour, 2, 'A', static_cast<std::uint8_t>(colour << 5 | 1));
    screen.put(10, 2, 'A', 0xE1);
    screen.put(11, 2, 'A', 0xE0);  // secret
    const Image& image = composer.compose(screen.state);
    const Rgb blue{0, 0, 255};
    for (int colour = 0; colour < 8; ++colour) {
        for (int line = 0; line < 16; ++line) {
            for (int i = 0; i < 8; ++i) {
                const Rgb want = ink('A', line, i) ? kTextColours[colour] : blue;
                ASSERT_EQ(at(image, colour * 8 + i, 32 + line), want) << "colour " << colour << " line " << line;
            }
        }
    }
    for (int line = 0; line < 16; ++line)
        for (int i = 0; i < 8; ++i) ASSERT_EQ(at(image, 88 + i, 32 + line), blue) << "secret cell shows";
    // A blank cell lets the graphics show.
    EXPECT_EQ(at(image, 200, 100), blue);
}

TEST_F(ComposerTest, ReverseUnderlineAndVerticalLine) {
    screen.put(0, 0, 'A', 0xE1 | 0x04);  // reverse
    screen.put(1, 0, 0x20, 0x41 | 0x08);  // red underline on a blank
    screen.put(2, 0, 0x20, 0x81 | 0x10);  // green vertical line on a blank
    screen.put(3, 0, 0x20, 0x21 | 0x04);  // blue reverse blank: a solid block
    const Image& image = composer.compose(screen.state);
    for (int line = 0; line < 16; ++line) {
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(at(image, i, line), ink('A', line, i) ? kBlack : kWhite);
            EXPECT_EQ(at(image, 8 + i, line), line == 15 ? (Rgb{255, 0, 0}) : kBlack);
            EXPECT_EQ(at(image, 16 + i, line), i == 0 ? (Rgb{0, 255, 0}) : kBlack);
            EXPECT_EQ(at(image, 24 + i, line), (Rgb{0, 0, 255}));
        }
    }
}

TEST_F(ComposerTest, KanjiOverTwoCellsAndOneCellRows) {
    // JIS 3021h in both halves: low byte 30h - 20h, high byte 21h, right half | 8000h.
    screen.put(5, 1, 0x2110, 0xE1);
    screen.put(6, 1, 0xA110, 0xE1);
    // JIS 2941h, from the one-cell row 29h, followed at once by a one-byte 'B'.
    screen.put(7, 1, 0x4109, 0xE1);
    screen.put(8, 1, 'B', 0xE1);
    const Image& image = composer.compose(screen.state);
    const Glyph& kanji = font.kanji(0x3021);
    const Glyph& half = font.half_width(0x2941);
    bool any = false;
    for (int line = 0; line < 16; ++line) {
        for (int i = 0; i < 16; ++i) {
            const bool on = (kanji.rows[static_cast<std::size_t>(line)] >> (15 - i)) & 1;
            any = any || on;
            ASSERT_EQ(at(image, 40 + i, 16 + line), on ? kWhite : kBlack) << line << "," << i;
        }
        for (int i = 0; i < 8; ++i) {
            ASSERT_EQ(at(image, 56 + i, 16 + line), (half.rows[static_cast<std::size_t>(line)] >> (7 - i)) & 1 ? kWhite : kBlack);
            ASSERT_EQ(at(image, 64 + i, 16 + line), ink('B', line, i) ? kWhite : kBlack);
        }
    }
    EXPECT_TRUE(any);
    // The half-width row 29h repeats ASCII: it is the glyph of 'A'.
    EXPECT_EQ(half.rows, font.single('A').rows);
}

TEST_F(ComposerTest, CursorReversesItsLinesAndBlinks) {
    screen.state.cursor = pc98::CursorState{true, static_cast<std::uint16_t>(3 * 80 + 4), 12, 15, true};
    Image shot = composer.compose(screen.state);
    for (int line = 0; line < 16; ++line) EXPECT_EQ(at(shot, 32, 48 + line), line >= 12 ? kWhite : kBlack) << line;

    composer.update_spans(screen.state, {}, 0);
    EXPECT_EQ(at(composer.image(), 35, 60), kWhite);
    const RowSet hidden = composer.update_spans(screen.state, {}, Composer::kBlinkHalfPeriod);
    EXPECT_EQ(at(composer.image(), 35, 60), kBlack);
    EXPECT_TRUE(hidden.test(60));
    EXPECT_FALSE(hidden.test(100));

    // A steady cursor does not blink.
    screen.state.cursor.blink = false;
    composer.update_spans(screen.state, {}, 3 * Composer::kBlinkHalfPeriod);
    EXPECT_EQ(at(composer.image(), 35, 60), kWhite);
}

TEST_F(ComposerTest, BlinkingTextShownInScreenshotsAndByPhase) {
    screen.put(0, 10, 0x20, 0xE1 | 0x04 | 0x02);  // a blinking white block
    EXPECT_EQ(at(composer.compose(screen.state), 3, 165), kWhite);
    composer.update_spans(screen.state, {}, 0);
    EXPECT_EQ(at(composer.image(), 3, 165), kWhite);
    const RowSet changed = composer.update_spans(screen.state, {}, Composer::kBlinkHalfPeriod + 1);
    EXPECT_EQ(at(composer.image(), 3, 165), kBlack);
    EXPECT_EQ(changed.count(), 16u);
    EXPECT_TRUE(changed.test(160) && changed.test(175));
}

TEST_F(ComposerTest, TwentyRowMode) {
    screen.state.rows = 20;
    screen.state.raster_lines = 20;
    screen.put(0, 1, 'A', 0xE1 | 0x08);
    const Image& image = composer.compose(screen.state);
    for (int line = 0; line < 20; ++line) {
        for (int i = 0; i < 8; ++i) {
            const bool on = line < 16 ? ink('A', line, i) : line == 19;
            ASSERT_EQ(at(image, i, 20 + line), on ? kWhite : kBlack) << line;
        }
    }
}

TEST_F(ComposerTest, UpdateRecomposesOnlyChangedRows) {
    const RowSet first = composer.update_spans(screen.state, {}, 0);
    EXPECT_TRUE(first.all());
    EXPECT_TRUE(composer.update_spans(screen.state, {}, 1000).none());

    screen.put(0, 0, 0x20, 0xE5);  // row 0 becomes a white block
    screen.put(0, 5, 0x20, 0xE5);  // so does row 5, but nobody says so
    pc98::DirtyArea dirty;  // rows 0-15, whole
    for (std::size_t y = 0; y < 16; ++y) {
        dirty.rows.set(y);
        dirty.last[y] = 79;
    }
    EXPECT_EQ(composer.update_spans(screen.state, dirty, 2000), dirty.rows);
    EXPECT_EQ(at(composer.image(), 0, 0), kWhite);
    EXPECT_EQ(at(composer.image(), 0, 80), kBlack);
    EXPECT_EQ(at(composer.compose(screen.state), 0, 80), kWhite);
}

TEST_F(ComposerTest, UpdateRecomposesOnlyTheChangedColumns) {
    composer.update_spans(screen.state, pc98::DirtyArea{}, 0);
    screen.put(3, 0, 0x20, 0xE5);   // cell 3 of row 0 becomes a white block
    screen.put(10, 0, 0x20, 0xE5);  // so does cell 10, but nobody says so
    pc98::DirtyArea area;
    for (int y = 0; y < 16; ++y) {
        area.rows.set(static_cast<std::size_t>(y));
        area.first[static_cast<std::size_t>(y)] = 2;
        area.last[static_cast<std::size_t>(y)] = 4;
    }
    EXPECT_EQ(composer.update_spans(screen.state, area, 1000), area.rows);
    EXPECT_EQ(at(composer.image(), 3 * 8, 0), kWhite);
    EXPECT_EQ(at(composer.image(), 3 * 8 + 7, 15), kWhite);
    EXPECT_EQ(at(composer.image(), 10 * 8, 0), kBlack);
}

}  // namespace
}  // namespace host

namespace host {
namespace {

// Changes made through the machine's memory reach the picture through the
// video's dirty rows alone.
TEST(ComposerOnTheMachine, UpdatesFromDirtyRowsMatchAFullPicture) {
    pc98::Machine m;
    Font font;
    Composer live(font), full(font);
    pc98::Video& video = m.video();
    pc98::Regs r;
    r.ax = 0x4000;  // graphics display on
    m.intr(0x18, r);
    live.update_spans(screen_state(video), video.take_dirty_area(), 0);

    m.write16(0xA000, (10 * 80 + 5) * 2, 'Z');    // text row 10
    m.write16(0xA200, (10 * 80 + 5) * 2, 0x45);   // red, reverse
    m.write8(0xA800, 300 * 80 + 2, 0xFF);          // blue plane, pixel row 300
    const pc98::DirtyArea dirty = video.take_dirty_area();
    EXPECT_TRUE(dirty.rows.test(160) && dirty.rows.test(175));
    const RowSet redone = live.update_spans(screen_state(video), dirty, 1000);
    EXPECT_TRUE(redone.test(300));
    EXPECT_FALSE(redone.test(0));
    EXPECT_EQ(live.image().rgb, full.compose(screen_state(video)).rgb);
}

// Only the columns written are composed again, and the picture still equals
// a full one: glyph rows, spans through the charger, text cells and a cursor.
TEST(ComposerOnTheMachine, UpdatesFromDirtyColumnsMatchAFullPicture) {
    pc98::Machine m;
    Font font;
    Composer live(font), full(font);
    pc98::Video& video = m.video();
    pc98::Regs r;
    r.ax = 0x4000;  // graphics display on
    m.intr(0x18, r);
    live.update_spans(screen_state(video), video.take_dirty_area(), 0);

    m.out(0x7C, 0xC0);  // charger: colour 5
    for (std::uint8_t t : {0xFF, 0x00, 0xFF, 0x00}) m.out(0x7E, t);
    for (int y = 100; y < 140; ++y) {
        m.write16(0xA800, static_cast<std::uint16_t>(y * 80 + 20), 0x0F00);
        m.fill16(0xA800, static_cast<std::uint16_t>(y * 80 + 22), 0xFFFF, 5);
    }
    const std::uint8_t glyph[] = {0x81, 0x42, 0x24, 0x18};
    for (int y = 200; y < 204; ++y) m.copy_to(0xA800, static_cast<std::uint16_t>(y * 80 + 79), glyph, 4);  // into the next row
    m.out(0x7C, 0x00);
    m.write16(0xA000, (3 * 80 + 60) * 2, 'Q');
    m.write16(0xA200, (3 * 80 + 60) * 2, 0x25);
    r.ax = 0x1300;  // the cursor to row 20
    r.dx = (20 * 80 + 7) * 2;
    m.intr(0x18, r);
    r.ax = 0x1100;
    m.intr(0x18, r);

    const pc98::DirtyArea area = video.take_dirty_area();
    EXPECT_TRUE(area.rows.test(100) && area.first[100] == 20 && area.last[100] == 31);
    EXPECT_TRUE(area.rows.test(201) && area.first[201] == 0 && area.last[201] == 79);
    live.update_spans(screen_state(video), area, 1000);
    EXPECT_EQ(live.image().rgb, full.compose(screen_state(video)).rgb);
}

}  // namespace
}  // namespace host
