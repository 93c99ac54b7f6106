/*
 * Checks that the key help is drawn from the calculator's live global tables: labels in ZQcf,
 * formulas in ZQcp and key codes in ZQck. The fixture resets and fills those tables, then
 * key_help() or button_help() reads them and help_line() turns one entry into a line of text. A
 * change to a table shows in the next call, which the key map test relies on. The window's own
 * keys come from window_keys() and need no fixture.
 */
#include "host/key_help.h"

#include <gtest/gtest.h>

#include <cstring>

#include "calculator/zqcal.h"
#include "device/zq.h"
#include "frame/zqa.h"
#include "pc98/machine.h"

namespace host {
namespace {

// The calculator's table as the program builds it, with the formula keys a
// definition file gave.
class KeyHelpOfTable : public ::testing::Test {
protected:
    void SetUp() override {
        // The machine is installed first, so the resets and ZQcal_iniz below run with one in
        // place.
        pc98::set_machine(&machine_);
        zq_reset_state();
        ZQa_reset_state();
        ZQcal_reset_state();
        ZQcal_iniz();
        // Slot n of ZQcf and ZQcp belongs to button 27 + n, so slot 3 is button 30, on F4. The
        // labels are Shift-JIS bytes here, while the help is expected in UTF-8.
        std::strcpy(ZQcf[0], "\x90\xc5\x8d\x9e");  // 税込
        std::strcpy(ZQcp[0], "E*(100+T)/100");
        std::strcpy(ZQcf[3], "\x90\xc5\x97\xa6");  // 税率
        std::strcpy(ZQcp[3], "$T");
        std::strcpy(ZQcf[5], "\x81\xe3  ");  // √ and blanks
        std::strcpy(ZQcp[5], "~");
    }
    // machine_ dies with the fixture, so the global pointer to it must be cleared before then.
    void TearDown() override { pc98::set_machine(nullptr); }

    pc98::Machine machine_;
};

TEST_F(KeyHelpOfTable, EveryKeyWithItsKeyboardKeyAndWhatItDoes) {
    const KeyHelp help = key_help();
    // Stops the test on a wrong size, because the cases below index up to 38.
    ASSERT_EQ(help.calculator.size(), 39u);  // buttons 0-36, "~", "%"
    const struct {
        std::size_t at;
        const char* label;
        const char* keyboard;
        const char* action_begins;
    } cases[] = {
        {7, "７", "7 or keypad 7", "digit 7"},
        {10, "・", ". or keypad .", "decimal point"},
        {11, "AC", "Home", "all clear"},
        {12, "CE", "End", "clear entry"},
        {13, "RM", "Insert", "recalls the memory"},
        {14, "CM", "Delete", "clears the memory"},
        {15, "M+", "Page Down", "adds the number on the display to the memory"},
        {16, "M-", "Page Up", "subtracts"},
        {17, "↑", "Arrow Up", "moves the calculator's window up"},
        {20, "→", "Arrow Right", "moves the calculator's window right"},
        {22, "＋", "+ or keypad +", "adds"},
        {25, "＝", "= or keypad = or keypad Enter", "equals"},
        {26, "Re", "Enter", "does nothing"},
        {27, "税込", "F1", "computes E*(100+T)/100"},
        {30, "税率", "F4", "sets the tax rate"},
        {32, "√", "F6", "square root"},
        {36, "F10", "F10", "does nothing (no formula"},  // a key the file left out
        {37, "~", "~", "square root"},
        {38, "%", "%", "no calculation"},
    };
    for (const auto& c : cases) {
        const CalculatorKeyHelp& k = help.calculator[c.at];
        EXPECT_EQ(k.label, c.label) << c.at;
        EXPECT_EQ(k.keyboard, c.keyboard) << c.at;
        EXPECT_TRUE(k.action.starts_with(c.action_begins)) << c.at << ": " << k.action;
    }
    EXPECT_EQ(help.calculator[27].formula, "E*(100+T)/100");
    // With a formula the line is keyboard, two blanks, label, " = " and the formula; without one,
    // a colon and the action follow the label.
    EXPECT_EQ(help_line(help.calculator[27]), "F1  税込 = E*(100+T)/100");
    EXPECT_EQ(help_line(help.calculator[11]).substr(0, 10), "Home  AC: ");
}

TEST_F(KeyHelpOfTable, FollowsTheKeyMapOfTheDefinitionFile) {
    // A bare character code with a zero scan byte is enough for the help to name the key.
    ZQck[11] = 'A';     // AC moved to "A" by a binding
    ZQck[25] = 0x000D;  // "=" on RETURN
    EXPECT_EQ(button_help(11).keyboard, "A");
    EXPECT_EQ(button_help(25).keyboard, "Enter");
    ZQck[12] = 0;  // a binding no key can match
    EXPECT_EQ(button_help(12).keyboard, "");
    EXPECT_EQ(help_line(button_help(12)).substr(0, 14), "(no key)  CE: ");
    // Buttons end at 36; "~" and "%" at 37 and 38 exist only in the list of key_help().
    EXPECT_EQ(button_help(37).label, "");  // no such button
}

TEST(WindowKeys, NameTheWindowsOwnKeysOnce) {
    const auto& keys = window_keys();
    // Counting matches, instead of searching for one, also catches a key listed twice.
    for (const char* k : {"F11", "F12", "Alt+Enter", "Ctrl+C", "Ctrl+V", "Ctrl+Shift+C", "Ctrl+Shift+X", "?"}) {
        int found = 0;
        for (const auto& w : keys) found += w.keyboard == k;
        EXPECT_EQ(found, 1) << k;
    }
    for (const auto& w : keys) EXPECT_FALSE(w.action.empty()) << w.keyboard;
}

}  // namespace
}  // namespace host
