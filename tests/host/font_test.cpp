/*
 * Checks glyphs by comparing their rows with Unifont's own hex file, with hand-written boxes and
 * blanks, or with those of a second Font. glyph_of() picks the Font method by kind, so one table
 * can mix single-byte, kanji and half-width codes. The last two tests derive altered images from
 * the one the build wrote and open a Font on them: a missing or damaged image must fall back to
 * boxes with one message, while a partial one must draw what it has and take in the rest after
 * complete().
 */
#include "host/font.h"
#include "host/text_out.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace host {
namespace {

// The glyph of code point `cp` as GNU Unifont's hex file writes it.
std::string hex_line(char32_t cp) {
    std::ifstream in("/usr/share/unifont/unifont_jp.hex");
    char key[16];
    // The key is four hex digits and a colon: U+0041 looks for "0041:", and the glyph's digits
    // start at index 5.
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
        // Sixteen rows make 32 digits for a narrow glyph and 64 for a wide one, as in Unifont's
        // lines.
        std::snprintf(buf, sizeof buf, wide ? "%04X" : "%02X", row);
        out += buf;
    }
    return out;
}

enum class Kind { single, kanji, half_width };

const Glyph& glyph_of(Font& font, Kind kind, std::uint16_t code) {
    switch (kind) {
    case Kind::single: return font.single(static_cast<std::uint8_t>(code));
    case Kind::kanji: return font.kanji(code);
    case Kind::half_width: return font.half_width(code);
    }
    return font.single(0);
}

// The image beside the test program, as the build wrote it.
TEST(Font, GlyphsOfTheImageAreUnifontsForTheCodesCharacter) {
    struct Case {
        Kind kind;
        std::uint16_t code;
        char32_t unicode;
    } cases[] = {
        {Kind::single, 'A', U'A'},      {Kind::single, 0x5C, U'¥'},     {Kind::single, 0x1E, U'↑'},
        {Kind::single, 0xB1, U'ｱ'},     {Kind::single, 0xDF, U'ﾟ'},     {Kind::single, 0x80, U'▁'},
        {Kind::single, 0x87, U'█'},     {Kind::single, 0x8F, U'┼'},     {Kind::single, 0x95, U'─'},
        {Kind::single, 0x96, U'│'},     {Kind::single, 0x98, U'┌'},     {Kind::single, 0x9B, U'┘'},
        {Kind::single, 0x9F, U'╯'},     {Kind::single, 0xE8, U'♠'},     {Kind::single, 0xEB, U'♣'},
        {Kind::kanji, 0x3021, U'亜'},   {Kind::kanji, 0x2422, U'あ'},   {Kind::kanji, 0x2D21, U'①'},  // the NEC row 13
        {Kind::half_width, 0x2941, U'A'}, {Kind::half_width, 0x29C1, U'A'},  // the right half of the cell too
        {Kind::half_width, 0x2A31, U'ｱ'},
    };
    Font font;
    ASSERT_TRUE(font.available());
    for (const auto& c : cases) {
        const std::string expected = hex_line(c.unicode);
        // An empty text means the hex file could not be read or lacks the character, which says
        // nothing about the font.
        ASSERT_FALSE(expected.empty()) << std::hex << c.code;
        EXPECT_EQ(hex_of(glyph_of(font, c.kind, c.code), c.kind == Kind::kanji), expected) << std::hex << c.code;
    }
}

TEST(Font, BlanksAndBoxes) {
    const Glyph blank{};
    // 7Eh in rows 1 and 14 with 42h between them draws a one-pixel frame inside a one-pixel
    // margin; the wide box does the same over 16 pixels.
    const Glyph narrow_box{{0, 0x7E, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x7E, 0}};
    const Glyph wide_box{{0, 0x7FFE, 0x4002, 0x4002, 0x4002, 0x4002, 0x4002, 0x4002, 0x4002, 0x4002, 0x4002, 0x4002,
                          0x4002, 0x4002, 0x7FFE, 0}};
    // A box is expected both for a code in range without a character, such as 2F21h, and for one
    // with a byte outside 21h to 7Eh, such as 217Fh.
    struct Case {
        Kind kind;
        std::uint16_t code;
        const Glyph& expected;
    } cases[] = {
        {Kind::single, 0x00, blank},      {Kind::single, ' ', blank},      {Kind::single, 0xA0, blank},
        {Kind::single, 0xFF, blank},      {Kind::kanji, 0x2121, blank},    // the ideographic space
        {Kind::kanji, 0x2F21, wide_box},  // a row without characters
        {Kind::kanji, 0x2020, wide_box},  {Kind::kanji, 0x217F, wide_box}, {Kind::half_width, 0x2C21, narrow_box},
        {Kind::half_width, 0x2920, narrow_box},
    };
    Font font;
    for (const auto& c : cases) EXPECT_EQ(glyph_of(font, c.kind, c.code).rows, c.expected.rows) << std::hex << c.code;
}

std::filesystem::path scratch_folder(const char* name) {
    const auto dir = std::filesystem::path(testing::TempDir()) / name;
    std::filesystem::create_directories(dir);
    return dir;
}

// The image the build made, as bytes.
std::string built_image() {
    std::ifstream in(std::filesystem::path(ZQ_BINARY).parent_path() / "zqcalc.cg", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Without a good image: every visible character an empty box, one message.
TEST(Font, MissingOrBadImageDrawsBoxesAndSaysSoOnce) {
    const auto dir = scratch_folder("font_test");
    const std::string image = built_image();
    ASSERT_FALSE(image.empty());
    std::string other_magic = image;
    other_magic[0] = 'Z';
    // One missing byte at the end, or one changed byte at the start, is enough for the whole image
    // to be refused.
    struct Case {
        std::string name;
        std::string contents;  // no file when empty
    } cases[] = {{"missing.cg", ""}, {"short.cg", image.substr(0, image.size() - 1)}, {"magic.cg", other_magic}};
    for (const auto& c : cases) {
        const auto file = dir / c.name;
        std::filesystem::remove(file);
        if (!c.contents.empty()) std::ofstream(file, std::ios::binary) << c.contents;
        // Declared before the font, which is given a pointer to it, so that it outlives the font.
        StringOut messages;
        Font font(file, &messages);
        const Glyph& a = font.single('A');
        EXPECT_EQ(a.rows[1], 0x7E) << c.name;
        EXPECT_EQ(a.rows[7], 0x42) << c.name;
        EXPECT_EQ(a.rows[14], 0x7E) << c.name;
        EXPECT_EQ(font.single('Z').rows, a.rows) << c.name;
        EXPECT_EQ(font.half_width(0x2941).rows, a.rows) << c.name;
        EXPECT_EQ(font.kanji(0x3021).rows[1], 0x7FFE) << c.name;
        EXPECT_EQ(hex_of(font.single(' '), false), std::string(32, '0')) << c.name;  // blanks stay blank
        EXPECT_EQ(hex_of(font.kanji(0x2121), true), std::string(64, '0')) << c.name;
        EXPECT_FALSE(font.available()) << c.name;
        const std::string text = messages.text();
        EXPECT_NE(text.find(file.string()), std::string::npos) << text;
        // The first newline is also the last character, so one line was written for all the glyphs
        // above. The check before this one rules out an empty text.
        EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
    }
}

// An image in two parts: the first part's listed kanji are drawn, the others
// blank (and not kept) with lacking() set, until the whole image has taken
// its place.
TEST(Font, FirstPartDrawsItsKanjiAndLacksTheRestUntilComplete) {
    const auto dir = scratch_folder("font_first_part");
    const std::string image = built_image();
    ASSERT_FALSE(image.empty());
    Font whole;
    const Glyph a = whole.kanji(0x3021), i = whole.kanji(0x3022);  // 亜 in the list, 唖 not
    // This kanji must have dots in the whole image, or the blank expected later would prove
    // nothing.
    ASSERT_NE(hex_of(i, true), std::string(64, '0'));
    std::string first = image;
    // Kanji start at byte 8624, with 32 bytes each and 94 to a row. 3021h lies 15 rows after
    // 2121h: 15*94*32 = 45120, so its glyph starts at 53744. Zeros keep the file at full length,
    // as a shorter one would be refused.
    std::fill(first.begin() + 8624 + 1 * 32, first.end(), '\0');  // kanji after 2121h-2122h gone...
    std::copy_n(image.begin() + 8624 + (0x30 - 0x21) * 94 * 32, 32, first.begin() + 8624 + (0x30 - 0x21) * 94 * 32);  // ...but 3021h
    const auto file = dir / "zqcalc.cg";
    std::ofstream(file, std::ios::binary) << first;
    // The list has the image's name plus ".first" and holds one hex code per line.
    std::ofstream(dir / "zqcalc.cg.first") << "2121\n3021\n";

    Font font(file);
    EXPECT_EQ(font.single('A').rows, whole.single('A').rows);
    EXPECT_EQ(font.kanji(0x3021).rows, a.rows);
    EXPECT_FALSE(font.lacking());
    EXPECT_EQ(hex_of(font.kanji(0x3022), true), std::string(64, '0'));
    EXPECT_TRUE(font.lacking());

    // Both files are changed before complete() is called. A blank kept from the earlier request
    // for 3022h would show up below as a mismatch.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << image;
    std::filesystem::remove(dir / "zqcalc.cg.first");
    font.complete();
    EXPECT_FALSE(font.lacking());
    EXPECT_EQ(font.kanji(0x3022).rows, i.rows);
    EXPECT_EQ(font.kanji(0x3021).rows, a.rows);
    EXPECT_FALSE(font.lacking());
}

}  // namespace
}  // namespace host
