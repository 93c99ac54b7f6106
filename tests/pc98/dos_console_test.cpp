#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc98/machine.h"

namespace pc98 {
namespace {

class DosConsole : public ::testing::Test {
protected:
    void SetUp() override {
        m.install_resident(0x18, [this](Machine&, Regs& r) {
            if (r.ah() == 0x0A) crt_modes.push_back(r.al());
            return false;  // the BIOS still answers
        });
    }

    void print(const std::string& text) {
        const std::uint16_t ds = m.dos().data_segment();
        const std::string s = text + "$";
        for (std::size_t i = 0; i < s.size(); ++i) m.write8(ds, static_cast<std::uint16_t>(i), static_cast<std::uint8_t>(s[i]));
        Regs r;
        r.ax = 0x0900;
        r.ds = ds;
        r.dx = 0;
        m.intr(0x21, r);
    }

    std::uint16_t cell(int row, int col) { return m.read16(0xA000, static_cast<std::uint16_t>((row * 80 + col) * 2)); }
    std::uint8_t attr(int row, int col) { return m.read8(0xA200, static_cast<std::uint16_t>((row * 80 + col) * 2)); }
    std::string row_text(int row, int from, int n) {
        std::string s;
        for (int c = from; c < from + n; ++c) s.push_back(static_cast<char>(cell(row, c)));
        return s;
    }
    int cursor_row() { return m.read8(0x60, 0x110); }
    int cursor_col() { return m.read8(0x60, 0x11C); }

    Machine m;
    std::vector<std::uint8_t> crt_modes;
};

TEST_F(DosConsole, TextGoesToVramAtTheCursor) {
    print("AB\r\nC");
    EXPECT_EQ(m.dos().console_output(), "AB\r\nC");
    EXPECT_EQ(cell(0, 0), 0x0041);
    EXPECT_EQ(cell(0, 1), 0x0042);
    EXPECT_EQ(cell(1, 0), 0x0043);
    EXPECT_EQ(attr(1, 0), 0xE1);
    EXPECT_EQ(cursor_row(), 1);
    EXPECT_EQ(cursor_col(), 1);

    // Output continues where a program put the console's cursor.
    m.write8(0x60, 0x110, 10);
    m.write8(0x60, 0x11C, 79);
    print("XY");
    EXPECT_EQ(cell(10, 79), 'X');
    EXPECT_EQ(cell(11, 0), 'Y');  // wrapped at the end of the row

    // Shift JIS: the same cell words as the library's own text writer.
    m.write8(0x60, 0x110, 3);
    m.write8(0x60, 0x11C, 0);
    print("\x82\xA0");  // あ
    EXPECT_EQ(cell(3, 0), 0x2204);
    EXPECT_EQ(cell(3, 1), 0xA204);
}

TEST_F(DosConsole, FunctionKeyLineShownAndHidden) {
    EXPECT_TRUE(m.dos().function_key_line_shown());
    EXPECT_EQ(m.read8(0x60, 0x113), 1);

    print("\x1B[>1l");
    // F1 "dir ", F5 "ren " at 2 + 7k, F6 "cd " three columns further on,
    // F9 "cls" CR with the CR as a blank.
    EXPECT_EQ(row_text(24, 0, 9), "  dir    ");
    EXPECT_EQ(row_text(24, 30, 6), "ren   ");
    EXPECT_EQ(row_text(24, 40, 6), "cd    ");
    EXPECT_EQ(row_text(24, 61, 6), "cls   ");
    for (int c : {2, 7, 30, 40, 45, 68, 73}) EXPECT_EQ(attr(24, c), 0xE5) << c;
    for (int c : {0, 1, 8, 36, 39, 74, 79}) EXPECT_EQ(attr(24, c), 0xE1) << c;

    print("\x1B[>1h");
    EXPECT_FALSE(m.dos().function_key_line_shown());
    for (int c = 0; c < 80; ++c) {
        EXPECT_EQ(cell(24, c), 0x0020);
        EXPECT_EQ(attr(24, c), 0xE1);
    }
    EXPECT_EQ(m.dos().console_output(), "\x1B[>1l\x1B[>1h");
}

TEST_F(DosConsole, SequenceSplitAcrossCallsStillWorks) {
    print("\x1B[>");
    print("1l");
    EXPECT_EQ(row_text(24, 2, 3), "dir");
    EXPECT_EQ(cell(0, 0), 0x0020);  // nothing of the sequence was written as text
}

TEST_F(DosConsole, LineModes) {
    print("\x1B[>1l");
    print("\x1B[>3h");
    ASSERT_EQ(crt_modes.size(), 1u);
    EXPECT_EQ(crt_modes[0] & 1, 1);
    EXPECT_EQ(m.read8(0x60, 0x113), 0);
    EXPECT_EQ(m.video().text_rows(), 20);
    EXPECT_EQ(row_text(19, 2, 3), "dir");  // the line follows the bottom row
    EXPECT_EQ(cell(24, 2), 0x0020);

    print("\x1B[>3l");
    ASSERT_EQ(crt_modes.size(), 2u);
    EXPECT_EQ(crt_modes[1] & 1, 0);
    EXPECT_EQ(m.read8(0x60, 0x113), 1);
    EXPECT_EQ(m.video().text_rows(), 25);
    EXPECT_EQ(row_text(24, 2, 3), "dir");
    EXPECT_EQ(cell(19, 2), 0x0020);
}

TEST_F(DosConsole, KeyTableWriteRedrawsOnlyAShownLine) {
    const std::uint16_t ds = m.dos().data_segment();
    auto set_f1 = [&](const char* text) {
        for (int i = 0; i < 16; ++i) m.write8(ds, static_cast<std::uint16_t>(0x200 + i), i < 6 ? static_cast<std::uint8_t>(text[i]) : 0);
        Regs r;
        r.ax = 1;
        r.cx = 0x0D;
        r.ds = ds;
        r.dx = 0x200;
        m.intr(0xDC, r);
    };
    print("\x1B[>1h");
    set_f1("hello!");
    EXPECT_EQ(cell(24, 2), 0x0020);
    print("\x1B[>1l");
    EXPECT_EQ(row_text(24, 2, 6), "hello!");
    set_f1("\x01" "abc\x1B" "d");
    EXPECT_EQ(row_text(24, 2, 6), " abc d");
}

TEST_F(DosConsole, LineFeedAtTheBottomScrollsAboveTheKeyLine) {
    print("\x1B[>1l");
    print("top\r\n");
    m.write8(0x60, 0x110, 23);
    print("last\n");
    EXPECT_EQ(cursor_row(), 23);
    EXPECT_EQ(row_text(22, 0, 4), "last");
    EXPECT_EQ(row_text(23, 0, 4), "    ");
    EXPECT_EQ(row_text(24, 2, 3), "dir");   // the key line stays
    EXPECT_NE(row_text(0, 0, 3), "top");
}

}  // namespace
}  // namespace pc98
