#include <gtest/gtest.h>

#include "calculator/zqcal_data.h"

namespace {

bool ink(const unsigned char* bmp, int bytes_per_row, int row, int col)
{
    return (bmp[row * bytes_per_row + col / 8] & (0x80 >> (col % 8))) != 0;
}

// First and last row with ink, and first and last column with ink.
struct Extent {
    int top = -1, bottom = -1, left = 99, right = -1;
};

Extent extent(const unsigned char* bmp, int width)
{
    Extent e;
    for (int r = 0; r < 32; r++)
        for (int c = 0; c < width; c++)
            if (ink(bmp, width / 8, r, c)) {
                if (e.top < 0) e.top = r;
                e.bottom = r;
                if (c < e.left) e.left = c;
                if (c > e.right) e.right = c;
            }
    return e;
}

TEST(Font, GlyphInkRowsMatchTheTable)
{
    ZQcal_font_set();
    const int rows[26][2] = {
        {2, 22}, {3, 21}, {2, 22}, {2, 22}, {3, 21}, {2, 22}, {2, 22}, {2, 21}, {2, 22},
        {2, 22}, {2, 21}, {3, 22}, {11, 22}, {3, 22}, {2, 22}, {2, 19}, {11, 13}, {21, 22},
        {1, 3}, {22, 24}, {18, 28}, {19, 27}, {18, 28}, {18, 28}, {18, 28}, {18, 28},
    };
    for (int i = 0; i < 26; i++) {
        ASSERT_NE(ZQcal_font[i], nullptr);
        Extent e = extent(ZQcal_font[i], 16);
        EXPECT_EQ(e.top, rows[i][0]) << "glyph " << i;
        EXPECT_EQ(e.bottom, rows[i][1]) << "glyph " << i;
    }
}

TEST(Font, PointAtTheLowerRightAndMarkAtTheUpperLeft)
{
    ZQcal_font_set();
    Extent point = extent(ZQcal_font[17], 16);
    EXPECT_EQ(point.left, 13);
    EXPECT_EQ(point.right, 14);
    Extent mark = extent(ZQcal_font[18], 16);
    EXPECT_EQ(mark.left, 1);
    EXPECT_EQ(mark.right, 2);
    // Neither touches the ink of a digit drawn into the same cell.
    for (int d = 0; d < 10; d++)
        for (int r = 0; r < 32; r++)
            for (int c = 0; c < 16; c++) {
                bool digit = ink(ZQcal_font[d], 2, r, c);
                EXPECT_FALSE(digit && ink(ZQcal_font[17], 2, r, c)) << d;
                EXPECT_FALSE(digit && ink(ZQcal_font[18], 2, r, c)) << d;
            }
    // The operator minus is a bar 11 pixels wide.
    Extent bar = extent(ZQcal_font[19], 16);
    EXPECT_EQ(bar.right - bar.left + 1, 11);
}

TEST(Font, DigitsLeanToTheRight)
{
    ZQcal_font_set();
    // The right edge of 8 lies further right in its top rows than in its bottom rows.
    auto right_edge = [](int row) {
        int r = -1;
        for (int c = 0; c < 16; c++)
            if (ink(ZQcal_font[8], 2, row, c)) r = c;
        return r;
    };
    EXPECT_GT(right_edge(5), right_edge(19));
}

TEST(Font, LogoPiecesInkRows)
{
    ZQcal_font_set();
    for (int i = 0; i < 7; i++) ASSERT_NE(ZQcal_logo[i], nullptr);
    Extent zq = extent(ZQcal_logo[0], 32);
    EXPECT_EQ(zq.top, 3);
    EXPECT_EQ(zq.bottom, 20);
    // The word and its shadow run across three pieces each.
    const int spans[2][3] = {{1, 11, 20}, {4, 3, 21}};
    for (const auto& s : spans) {
        int top = 99, bottom = -1;
        for (int i = s[0]; i < s[0] + 3; i++) {
            Extent e = extent(ZQcal_logo[i], 32);
            ASSERT_GE(e.top, 0) << "piece " << i << " is empty";
            top = std::min(top, e.top);
            bottom = std::max(bottom, e.bottom);
        }
        EXPECT_EQ(top, s[1]) << "pieces from " << s[0];
        EXPECT_EQ(bottom, s[2]) << "pieces from " << s[0];
    }
}

}  // namespace
