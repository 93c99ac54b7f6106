// Coloured text output.
#include <string>

#include "frame_fixture.h"

namespace frame_test {
namespace {

int cell(int x, int y) { return (y - 1) * 160 + (x - 1) * 2; }

TEST_F(FrameTest, PutstrColoursExactlyTheWrittenCells)
{
    struct Case {
        int x, y, colour, attr;
        std::string text;
        int first, last;  // coloured columns on row y
        int expected;     // attribute byte
    };
    const Case cases[] = {
        {3, 1, 15, 0, "AB", 3, 4, 5 * 32 + 1 + 4},    // above 10: reverse video
        {3, 2, 6, 8, "AB", 3, 4, 6 * 32 + 1 + 8},
        {75, 3, 7, 0, "0123456789", 75, 80, 7 * 32 + 1},  // colour stops at column 80
        {5, 4, 2, 0, "", 4, 5, 2 * 32 + 1},            // empty: end column is x - 1
        {1, 5, 2, 0, "", 1, 1, 2 * 32 + 1},
        {1, 6, 4, 0, "\x82\xa0", 1, 2, 4 * 32 + 1},  // "あ" takes two cells
    };
    const std::uint8_t* text = m.video().text_vram();
    const std::uint8_t* attr = m.video().attribute_vram();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        zq_cls_box(1, c.y, 80, c.y + 1);
        zq_color_box(1, c.y, 80, c.y + 1, 0, 0);
        ZQa_putstr(c.x, c.y, c.colour, c.attr, c.text.c_str());
        for (int x = 1; x <= 80; x++) {
            const int want = x >= c.first && x <= c.last ? c.expected : 0x01;
            EXPECT_EQ(attr[cell(x, c.y)], want) << "column " << x;
        }
        EXPECT_EQ(attr[cell(1, c.y + 1)], 0x01);  // the next row keeps its colour
        if (c.x == 75) {  // the characters ran on into the next row
            EXPECT_EQ(text[cell(80, c.y)], '5');
            EXPECT_EQ(text[cell(1, c.y + 1)], '6');
        }
    }
}

}  // namespace
}  // namespace frame_test
