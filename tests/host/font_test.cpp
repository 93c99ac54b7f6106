#include "host/font.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace host {
namespace {

// The glyph of code point `cp` as the hex file writes it.
std::string hex_line(char32_t cp) {
    std::ifstream in(ZQ_FONT_FILE);
    char key[16];
    std::snprintf(key, sizeof key, "%04X:", static_cast<unsigned>(cp));
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key, 0) == 0) return line.substr(5);
    }
    return {};
}

std::string hex_of(const Glyph& g, bool wide) {
    std::string out;
    char buf[8];
    for (auto row : g.rows) {
        std::snprintf(buf, sizeof buf, wide ? "%04X" : "%02X", row);
        out += buf;
    }
    return out;
}

TEST(Font, GlyphsComeFromTheFontFile) {
    Font font;
    ASSERT_TRUE(font.available());
    EXPECT_EQ(hex_of(font.single('A'), false), hex_line(U'A'));
    EXPECT_EQ(hex_of(font.single(0xB1), false), hex_line(U'ｱ'));  // half-width katakana A
    EXPECT_EQ(hex_of(font.single(0x95), false), hex_line(U'─'));
    EXPECT_EQ(hex_of(font.single(0x5C), false), hex_line(U'¥'));
    EXPECT_EQ(hex_of(font.kanji(0x3021), true), hex_line(U'亜'));  // JIS 3021h
    EXPECT_EQ(hex_of(font.kanji(0x2422), true), hex_line(U'あ'));
    EXPECT_EQ(hex_of(font.kanji(0x2D21), true), hex_line(U'①'));  // the NEC row 13
    EXPECT_EQ(hex_of(font.single(' '), false), std::string(32, '0'));
}

TEST(Font, PcGraphicCharacters) {
    struct Case {
        std::uint8_t code;
        char32_t unicode;
    } cases[] = {{0x80, U'▁'}, {0x87, U'█'}, {0x8F, U'┼'}, {0x96, U'│'}, {0x98, U'┌'}, {0x9B, U'┘'},
                 {0x9F, U'╯'}, {0xE8, U'♠'}, {0xE9, U'♥'}, {0xEA, U'♦'}, {0xEB, U'♣'}, {0xF1, U'円'},
                 {0x1E, U'↑'}, {0xDF, U'ﾟ'}, {0xA0, 0},    {0x00, 0},    {0xFF, 0}};
    for (const auto& c : cases) EXPECT_EQ(Font::unicode_of_single(c.code), c.unicode) << int(c.code);
}

TEST(Font, MissingFileDrawsBoxesAndSaysSoOnce) {
    std::ostringstream messages;
    Font font("/nonexistent/unifont_jp.hex", &messages);
    const Glyph& a = font.single('A');
    EXPECT_EQ(a.rows[1], 0x7E);
    EXPECT_EQ(a.rows[7], 0x42);
    EXPECT_EQ(a.rows[14], 0x7E);
    EXPECT_EQ(font.kanji(0x3021).rows[1], 0x7FFE);
    EXPECT_EQ(font.single('Z').rows, a.rows);
    EXPECT_EQ(hex_of(font.single(' '), false), std::string(32, '0'));  // blanks stay blank
    EXPECT_FALSE(font.available());
    const std::string text = messages.str();
    EXPECT_NE(text.find("/nonexistent/unifont_jp.hex"), std::string::npos);
    EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
}

}  // namespace
}  // namespace host
