#include "host/pointer_and_clipboard.h"

#include <gtest/gtest.h>

#include <cstring>

#include "calculator/zqcal.h"
#include "device/zq.h"
#include "frame/zqa.h"
#include "host/key_script.h"
#include "pc98/machine.h"

namespace host {
namespace {

// The keys that type an ASCII text, one by one.
std::vector<std::uint16_t> typed(std::string_view ascii) {
    std::vector<std::uint16_t> keys;
    for (const char c : ascii) keys.push_back(key_of_character(c).value());
    return keys;
}

// The calculator's button table as the program builds it, at its default
// place (column 17, row 6, 16 raster lines a row).
class CalculatorTable : public ::testing::Test {
protected:
    void SetUp() override {
        pc98::set_machine(&machine_);
        zq_reset_state();
        ZQa_reset_state();
        ZQcal_reset_state();
        ZQcal_iniz();
    }
    void TearDown() override { pc98::set_machine(nullptr); }

    pc98::Machine machine_;
};

TEST_F(CalculatorTable, PointerFindsTheButtonUnderIt) {
    const struct {
        int x, y, button;
    } cases[] = {
        {336, 216, 7},             // the middle of "7": anchor (328, 208)
        {323, 203, 7},             // its bevel's top left corner
        {349, 229, 7},             // bottom right
        {322, 216, -1},            // the dark outline left of it
        {336, 230, -1},            // below it, between the rows
        {256 + 48 + 5, 248, 17},   // the right end of the wide "up" key
        {256 + 48 + 6, 248, -1},
        {8 * 18 + 30, 16 * 11, 27},  // formula key 1, 32 pixels wide
        {0, 0, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(button_at(c.x, c.y), c.button) << c.x << "," << c.y;

    lx = 1;
    ly = 1;
    EXPECT_EQ(button_at(8 * 25 + 8, 16 * 8 + 8), 7);  // the window moved to the top left
    EXPECT_EQ(button_at(336, 216), -1);
}

// The faces the page lays its buttons over: the rectangle the pointer's
// search covers, both bevel edges inside it; the labels as the table keeps them.
TEST_F(CalculatorTable, FacesAndLabels) {
    const struct {
        int button, x, y, w, h;
    } faces[] = {
        {7, 323, 203, 27, 27},
        {17, 256 - 5, 240 - 5, 48 + 11, 27},  // the wide "up" key
        {27, 8 * 19 - 5, 16 * 11 - 5, 32 + 11, 27},  // formula key 1, column 3 of the window
    };
    for (const auto& f : faces) {
        const auto face = button_face(f.button);
        ASSERT_TRUE(face) << f.button;
        EXPECT_EQ((std::vector<int>{face->x, face->y, face->w, face->h}), (std::vector<int>{f.x, f.y, f.w, f.h}))
            << f.button;
        EXPECT_EQ(button_at(face->x, face->y), f.button);
        EXPECT_EQ(button_at(face->x + face->w - 1, face->y + face->h - 1), f.button);
        EXPECT_EQ(button_at(face->x + face->w, face->y), -1);
    }
    EXPECT_EQ(button_face(-1), std::nullopt);
    EXPECT_EQ(button_face(kCalculatorButtons), std::nullopt);
    ZQct[3] = 0;  // a slot the table leaves empty
    EXPECT_EQ(button_face(3), std::nullopt);

    EXPECT_EQ(button_label(7), "\x82\x56");  // ７
    EXPECT_EQ(button_label(11), "AC");
    std::strcpy(ZQcf[0], "\x90\xc5 ");  // 税, a blank after it
    EXPECT_EQ(button_label(27), "\x90\xc5");
    EXPECT_EQ(button_label(28), "");
    EXPECT_EQ(button_label(37), "");
}

TEST_F(CalculatorTable, ButtonsTypeTheirKeyWithItsScanCode) {
    EXPECT_EQ(key_of_button(7), 0x0737);
    EXPECT_EQ(key_of_button(10), 0x312E);  // the point
    EXPECT_EQ(key_of_button(22), 0x262B);  // +
    EXPECT_EQ(key_of_button(26), 0x1C0D);  // Re: RETURN
    EXPECT_EQ(key_of_button(11), 0x3E00);  // AC: HOME/CLR
    EXPECT_EQ(key_of_button(36), 0x6B00);  // formula key 10: F10
    EXPECT_EQ(key_of_button(-1), std::nullopt);
    ZQck[5] = 'A';
    EXPECT_EQ(key_of_button(5), 0x1D41);
    ZQck[5] = -61;  // a binding beginning with a byte of 80h or more
    EXPECT_EQ(key_of_button(5), std::nullopt);
    // A bound key, typed, lands on the button it was bound to.
    for (const int i : {0, 10, 11, 21, 25, 26, 27, 36}) {
        EXPECT_EQ(ZQcal_change_key(*key_of_button(i)), i) << i;
    }
}

TEST_F(CalculatorTable, CopiedValueIsTheRegisterOnTheDisplay) {
    std::strcpy(ZQcal_acc, "15.");
    std::strcpy(ZQcal_ent, "3.");
    ZQcal_d_mode = 1;
    EXPECT_EQ(display_number(), "15");
    ZQcal_d_mode = 0;
    EXPECT_EQ(display_number(), "3");
}

TEST(Clipboard, PasteTypesDigitsPointAndOperators) {
    EXPECT_EQ(keys_of_pasted_text("1,234.5 \xC3\x97 2 ="), typed("1234.5*2="));  // ×
    EXPECT_EQ(keys_of_pasted_text("8\xC3\xB7" "2\xE2\x88\x92" "1\n"), typed("8/2-1"));  // ÷ −
    EXPECT_EQ(keys_of_pasted_text("~9%"), typed("~9%"));
    EXPECT_TRUE(keys_of_pasted_text("abc{ESC}\x1B").empty());
}

}  // namespace
}  // namespace host
