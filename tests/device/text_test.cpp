// Text writing, rectangles and the text save.
#include <iconv.h>

#include <cstring>

#include "device_fixture.h"

namespace {

class Text : public DeviceTest {};

TEST_F(Text, ShiftJisCellWords)
{
    struct Case {
        const char* text;
        std::vector<std::uint16_t> words;  // cells from (1, 1) on
    };
    const Case cases[] = {
        {"A\x82\xA0", {0x0041, 0x2204, 0xA204, 0x0023}},  // "A" and "ぁ"
        {"\x88\x9F", {0x2110, 0xA110, 0x0023}},           // "亜": JIS 3021h
        {"\xEA\xA4", {0x2654, 0xA654}},                   // "熙": JIS 7426h, the last row
        {"\x85\x40Z", {0x2109, 0x005A}},                  // JIS row 29h: one cell only
        {"\x85\x9FZ", {0x210A, 0x005A}},                  // row 2Ah
        {"\x86\x9EZ", {0x7E0B, 0x005A}},                  // row 2Bh
        {"\x81\x20Z", {0x0023, 0x0020, 0x005A}},          // lead + blank: one cell skipped, then the blank
        {"\x81\x7F\x82\xA0", {0x0023, 0x007F, 0x2204, 0xA204}},  // lead + 7Fh: skip, 7Fh itself, a fresh pair
        {"\x81\xFD", {0x0023, 0x00FD}},                   // second byte above FCh
        {"AB\x82", {0x0041, 0x0042, 0x0023}},             // lead byte left pending writes nothing
        {"\xA1\xDF", {0x00A1, 0x00DF}},                   // half-width katakana
    };
    for (const Case& c : cases) {
        zq_print(1, 1, "########");
        zq_print(1, 1, c.text);
        for (std::size_t i = 0; i < c.words.size(); i++)
            EXPECT_EQ(cell(static_cast<int>(i) + 1, 1), c.words[i]) << "text " << c.text << " cell " << i + 1;
    }
    // in memory order, low byte first
    zq_print(1, 1, "A\x82\xA0");
    const std::uint8_t bytes[] = {0x41, 0x00, 0x04, 0x22, 0x04, 0xA2};
    EXPECT_EQ(std::memcmp(m.video().text_vram(), bytes, sizeof bytes), 0);
}

TEST_F(Text, PrintLeavesAttributesAndRunsOnAcrossRows)
{
    zq_color_box(1, 1, 80, 3, 2, 4);
    zq_print(80, 1, "\x82\xA0X");  // kanji at column 80: right half in column 1 of row 2
    EXPECT_EQ(cell(80, 1), 0x2204);
    EXPECT_EQ(cell(1, 2), 0xA204);
    EXPECT_EQ(cell(2, 2), 0x0058);
    EXPECT_EQ(attr(80, 1), 0x45);
    EXPECT_EQ(attr(1, 2), 0x45);
}

TEST_F(Text, ClearBoxCornersInAnyOrder)
{
    struct Case {
        int x1, y1, x2, y2;
        int cx1, cy1, cx2, cy2;  // the cells that must be cleared
    };
    const Case cases[] = {
        {1, 1, 80, 25, 1, 1, 80, 25},
        {80, 25, 1, 1, 1, 1, 80, 25},
        {0, 0, 0, 0, 1, 1, 1, 1},
        {10, 3, 5, 7, 5, 3, 10, 7},
        {5, 7, 10, 3, 5, 3, 10, 7},
        {0, 4, 2, 0, 1, 1, 2, 4},
    };
    for (const Case& c : cases) {
        for (int y = 1; y <= 25; y++)
            for (int x = 1; x <= 80; x++) zq_print(x, y, "#");
        zq_color_box(1, 1, 80, 25, 3, 0);
        zq_cls_box(c.x1, c.y1, c.x2, c.y2);
        for (int y = 1; y <= 25; y++)
            for (int x = 1; x <= 80; x++) {
                const bool in = x >= c.cx1 && x <= c.cx2 && y >= c.cy1 && y <= c.cy2;
                ASSERT_EQ(cell(x, y), in ? 0x0020 : 0x0023) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2 << " at " << x << "," << y;
                ASSERT_EQ(attr(x, y), in ? 0xE1 : 0x61);
            }
    }
}

TEST_F(Text, ColorBoxAttributeByte)
{
    struct Case {
        int color, attr;
        std::uint8_t byte;
    };
    const Case cases[] = {
        {7, 0, 0xE1}, {0, 0, 0x01}, {12, 0, 0x81}, {4, 4, 0x85}, {6, 2 + 8, 0xCB}, {1, 16, 0x31},
    };
    for (const Case& c : cases) {
        zq_print(3, 2, "xy");
        zq_color_box(4, 3, 3, 2, c.color, c.attr);
        EXPECT_EQ(attr(3, 2), c.byte) << c.color << "/" << c.attr;
        EXPECT_EQ(attr(4, 3), c.byte);
        EXPECT_EQ(cell(3, 2), 'x');  // characters untouched
        int color = -1, a = -1;
        zq_get_text_color(4, 2, &color, &a);
        EXPECT_EQ(color, c.color & 7);
        EXPECT_EQ(a, c.attr & 0x1E);
    }
}

TEST_F(Text, ReadBackWithGetstr)
{
    zq_print(1, 5, "A\x88\x9F\x82\xA0z");
    m.write16(0xA000, 4 * 160 + 6 * 2, 0);  // a cell of low byte 0 after the text
    char buf[16];
    struct Case {
        int length;
        const char* expect;
    };
    const Case cases[] = {{16, "A\x88\x9F\x82\xA0z"}, {3, "A\x88\x9F"}, {4, "A\x88\x9F"}, {1, "A"}, {0, ""}};
    for (const Case& c : cases) {
        std::memset(buf, 'Q', sizeof buf);
        zq_getstr(1, 5, c.length, buf);
        EXPECT_STREQ(buf, c.expect) << c.length;
    }
    zq_print(1, 1, "ok");
    m.write16(0xA000, 4, 0);
    zq_getstr(0, 0, 16, buf);  // (0, 0) is (1, 1)
    EXPECT_STREQ(buf, "ok");
}

TEST_F(Text, ClrFlagWritesBytesAsTheyAre)
{
    zq_print(1, 1, "abcdef");
    xy_conv(2, 1);
    crt_clr(disp_adr_start, 3, 1);
    EXPECT_EQ(cell(1, 1), 'a');
    EXPECT_EQ(cell(2, 1), 0x0020);
    EXPECT_EQ(cell(4, 1), 0x0020);
    EXPECT_EQ(cell(5, 1), 'e');
    EXPECT_EQ(attr(3, 1), 0xE1);
    clr_flag = 1;
    EXPECT_EQ(putchr_(0x82, 0), 2u);
    EXPECT_EQ(cell(1, 1), 0x0082);
}

TEST_F(Text, StoreAndRestore)
{
    struct Case {
        int x1, y1, x2, y2;
        int cx1, cy1, cx2, cy2;
    };
    const Case cases[] = {{10, 5, 30, 9, 10, 5, 30, 9}, {30, 9, 10, 5, 10, 5, 30, 9}, {7, 7, 7, 7, 7, 7, 7, 7}, {0, 0, 80, 25, 1, 1, 80, 25}};
    for (const Case& c : cases) {
        for (int y = 1; y <= 25; y++) {
            zq_print(1, y, "The quick brown fox \x88\x9F jumps over the lazy dog; 0123456789 abcdefghijklmnopqrs");
            zq_color_box(1, y, 80, y, y % 8, (y % 3) * 2);
        }
        std::vector<std::uint16_t> words;
        std::vector<std::uint8_t> attrs;
        for (int y = 1; y <= 25; y++)
            for (int x = 1; x <= 80; x++) {
                words.push_back(cell(x, y));
                attrs.push_back(attr(x, y));
            }
        const auto blocks = m.dos().memory_blocks().size();
        ASSERT_NE(zq_txt_store(c.x1, c.y1, c.x2, c.y2), 0);
        EXPECT_EQ(zq_txt_store(1, 1, 2, 2), 0);  // one save at a time; the first is kept
        zq_cls_box(1, 1, 80, 25);
        zq_txt_restore();
        EXPECT_EQ(m.dos().memory_blocks().size(), blocks);
        for (int y = 1; y <= 25; y++)
            for (int x = 1; x <= 80; x++) {
                const bool in = x >= c.cx1 && x <= c.cx2 && y >= c.cy1 && y <= c.cy2;
                const std::size_t i = static_cast<std::size_t>((y - 1) * 80 + x - 1);
                ASSERT_EQ(cell(x, y), in ? words[i] : 0x0020) << x << "," << y;
                ASSERT_EQ(attr(x, y), in ? attrs[i] : 0xE1) << x << "," << y;
            }
        zq_txt_restore();  // nothing held: nothing happens
        EXPECT_EQ(cell(1, 1), c.cx1 == 1 ? words[0] : 0x0020);
    }
}

TEST_F(Text, StoreFailsWithoutFullMemory)
{
    // 20 x 10 cells need 800 bytes, 50 paragraphs
    for (unsigned free_paragraphs : {0u, 49u}) {
        m.dos().limit_free_memory(static_cast<std::uint16_t>(free_paragraphs));
        const auto before = m.dos().memory_blocks();
        EXPECT_EQ(zq_txt_store(1, 1, 20, 10), 0) << free_paragraphs;
        EXPECT_EQ(txt_handle, 0u);
        const auto after = m.dos().memory_blocks();
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); i++) EXPECT_EQ(after[i].owner, before[i].owner);
    }
    m.dos().limit_free_memory(50);
    EXPECT_NE(zq_txt_store(1, 1, 20, 10), 0);
}

// putchr_'s Shift JIS -> JIS rule against the C library for every two-byte code.
TEST_F(Text, ShiftJisConversionMatchesIconv)
{
    iconv_t cd = iconv_open("EUC-JP", "SHIFT_JIS");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    int compared = 0;
    for (unsigned lead = 0x81; lead <= 0xEF; lead++) {
        if (lead > 0x9F && lead < 0xE0) continue;
        for (unsigned second = 0x40; second <= 0xFC; second++) {
            if (second == 0x7F) continue;
            char in[2] = {static_cast<char>(lead), static_cast<char>(second)};
            char out[8] = {};
            char* ip = in;
            char* op = out;
            std::size_t il = 2, ol = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || op - out != 2) continue;
            const unsigned j1 = static_cast<unsigned char>(out[0]) - 0x80, j2 = static_cast<unsigned char>(out[1]) - 0x80;
            if (j1 < 0x21 || j1 > 0x7E || j2 < 0x21 || j2 > 0x7E) continue;

            kanji_flg = 0;
            putchr_(static_cast<int>(lead), 0);
            const unsigned next = putchr_(static_cast<int>(second), 0);
            const std::uint16_t word = cell(1, 1);
            ASSERT_EQ(word, ((j2 << 8) | (j1 - 0x20))) << std::hex << lead << " " << second;
            const bool half = j1 >= 0x29 && j1 <= 0x2B;
            ASSERT_EQ(next, half ? 2u : 4u);
            if (!half) {
                ASSERT_EQ(cell(2, 1), word | 0x8000);
            }
            compared++;
        }
    }
    iconv_close(cd);
    EXPECT_GT(compared, 6000);  // the whole of JIS X 0208 took part
}

}  // namespace
