/*
 * Compares the help for the calculator's buttons, above all its formula keys, with exact wordings.
 * The fixture loads definitions into the global tables ZQcf and ZQcp; key_help() then turns a
 * key's label and program into a gloss, a reading and an example worked out at the current
 * ZQcal_tax. The tables, the rate, the locale and the machine pointer are shared by the whole
 * process, so each fixture test starts from a reset and the Japanese locale is undone after use.
 * The window's own keys are checked without the fixture.
 */
#include "host/key_help.h"

#include <gtest/gtest.h>
#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "calculator/zqcal.h"
#include "device/zq.h"
#include "frame/zqa.h"
#include "host/iconv_codec.h"
#include "host/messages.h"
#include "pc98/machine.h"

namespace host {
namespace {

// The messages in Japanese, from the catalog of the build, for as long as
// it lives; English again after it.
class InJapanese {
public:
    // gettext ignores LANGUAGE while the message locale is plain "C", so the locale has to become
    // C.UTF-8 before "ja" can choose the catalog.
    InJapanese() {
        setenv("LANGUAGE", "ja", 1);
        std::setlocale(LC_MESSAGES, "C.UTF-8");
        use_locale_language(std::filesystem::path(ZQ_BINARY).parent_path() / "locale");
    }
    // Both settings belong to the process: left in place, they would turn the English texts that
    // other tests compare into Japanese.
    ~InJapanese() {
        unsetenv("LANGUAGE");
        std::setlocale(LC_MESSAGES, "C");
    }
};

// The calculator's table as the program builds it, with the formula keys
// of a definition file put in as set_fkey puts them: a 4-byte label, one
// separating byte, the program.
class KeyHelpOfTable : public ::testing::Test {
protected:
    // The rate is set last, so the tests start at 3 % whatever the resets leave; the expected
    // examples, such as 1000 → 1030, count on it.
    void SetUp() override {
        pc98::set_machine(&machine_);
        zq_reset_state();
        ZQa_reset_state();
        ZQcal_reset_state();
        ZQcal_iniz();
        ZQcal_tax = 3;
    }
    // machine_ dies with the fixture, so the global pointer to it must be cleared first.
    void TearDown() override { pc98::set_machine(nullptr); }

    // Lines "zqcalc_Fn <label> <program>" of a Shift-JIS file.
    static void use_definitions(const std::string& text) {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            // In a file with CR LF line ends the CR would otherwise become the last character of
            // the formula.
            if (line.ends_with('\r')) line.pop_back();
            if (!line.starts_with("zqcalc_F")) continue;
            const std::size_t blank = line.find(' ');
            // The prefix "zqcalc_F" is 8 characters long, so atoi starts at the key's number:
            // "zqcalc_F10" gives 10, which is slot 9.
            const int slot = std::atoi(line.c_str() + 8) - 1;
            const std::string value = line.substr(blank + 1);
            // The split is by bytes, not at a blank: in "半分 E/2" the two characters fill bytes 0
            // to 3 in Shift-JIS, byte 4 is the separator and "E/2" starts at byte 5. A label may
            // therefore hold blanks itself.
            std::snprintf(ZQcf[slot], sizeof ZQcf[slot], "%s", value.substr(0, 4).c_str());
            // substr throws when it starts past the end, hence the length test; a label without a
            // program gets an empty formula.
            std::snprintf(ZQcp[slot], sizeof ZQcp[slot], "%s", value.size() > 5 ? value.substr(5).c_str() : "");
        }
    }
    static void use_shipped_definitions() {
        std::ifstream in(ZQ_SOURCE_DIR "/calculator/zqcalc.def", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        use_definitions(text.str());
    }
    static void use_user_definitions(const std::string& utf8) {
        // The conversion has to come before the split: 半分 takes four bytes in CP932 but six in
        // UTF-8, where a cut after byte 4 would fall inside the second character.
        use_definitions(IconvCodec("CP932", "UTF-8").convert(utf8).value());
    }

    pc98::Machine machine_;
};

struct Expected {
    int button;
    const char* label;
    const char* gloss;
    const char* reading;
    const char* example;
};

void expect_keys(const KeyHelp& help, std::initializer_list<Expected> cases) {
    for (const auto& c : cases) {
        // The button number is the index into help.calculator, and at() throws for one outside it
        // instead of reading past the end.
        const CalculatorKeyHelp& k = help.calculator.at(static_cast<std::size_t>(c.button));
        EXPECT_EQ(k.label, c.label) << c.button;
        EXPECT_EQ(k.gloss, c.gloss) << c.button;
        EXPECT_EQ(k.reading, c.reading) << c.button;
        EXPECT_EQ(k.example, c.example) << c.button;
    }
}

TEST_F(KeyHelpOfTable, ShippedFormulaKeysGlossedReadAndWorkedOutByTheCalculator) {
    use_shipped_definitions();
    // Buttons 27 to 36 are F1 to F10, so a key's slot is its button less 27. With T = 3, 税込 gives
    // 1000 × 103 ÷ 100 = 1030 and 税抜 gives 1000 ÷ 103 × 100, shown to ten digits.
    expect_keys(key_help(), {
        {27, "税込", "price with tax", "the number on the display × (100 + the tax rate) ÷ 100", "1000 → 1030 at 3 %"},
        {28, "税抜", "price without tax", "the number on the display ÷ (100 + the tax rate) × 100",
         "1000 → 970.8737864 at 3 %"},
        {29, "税額", "the tax", "the number on the display × the tax rate ÷ 100", "1000 → 30 at 3 %"},
        {30, "税率", "sets the rate", "", "5, then this key: the rate becomes 5 % (it is 3 % now)"},
        {31, "RATE", "shows the rate", "", "shows 3: the rate is 3 %"},
        {32, "√", "square root", "", "9 → 3"},
        {33, "％", "percent", "the number on the display ÷ 100", "1000 → 10"},
        {34, "二乗", "square", "the number on the display × the number on the display", "1000 → 1000000"},
        {35, "逆数", "reciprocal", "1 ÷ the number on the display", "1000 → 0.001"},
        {36, "２倍", "double", "the number on the display × 2", "1000 → 2000"},
        {23, "×", "", "", "2 × 3 = gives 6; = again 12, again 24 (2 is the constant factor)"},
    });
    // The examples follow the rate in use, and leave the calculator as it was.
    ZQcal_tax = 10;
    // 77 appears in no example, so an example that left its own operand or result in the register
    // would show in the comparison below.
    std::strcpy(ZQcal_acc, "77.");
    const KeyHelp help = key_help();
    EXPECT_EQ(help.calculator[27].example, "1000 → 1100 at 10 %");
    EXPECT_EQ(help.calculator[30].example, "5, then this key: the rate becomes 5 % (it is 10 % now)");
    EXPECT_EQ(std::string(ZQcal_acc), "77.");
    EXPECT_EQ(ZQcal_tax, 10);
    EXPECT_EQ(ZQcal_err, 0);
    EXPECT_EQ(help.notes.at(0), "The tax rate is 10 % now (it starts at 3 %, or at the rate the definition file gives).");
    EXPECT_EQ(help.notes.at(1), "To change it, type the new rate, then press 税率 (F4): 5, then 税率 (F4) makes it 5 %.");
    // The line joins the key, the label with its raw formula, the gloss, the reading and the
    // example; E reads as the number on the display and T as the tax rate.
    EXPECT_EQ(help_line(help.calculator[27]),
              "F1  税込 = E*(100+T)/100: price with tax: the number on the display × (100 + the tax rate) ÷ 100. "
              "Example: 1000 → 1100 at 10 %");
    EXPECT_EQ(button_name(help.calculator[27]), "F1 税込, price with tax");
    EXPECT_EQ(button_name(help.calculator[7]), "7");
    EXPECT_EQ(button_name(help.calculator[11]), "AC, all clear");
}

TEST_F(KeyHelpOfTable, AUsersLabelsHaveNoGlossButTheirFormulasAreReadAsTheCalculatorReadsThem) {
    use_user_definitions(
        "zqcalc_F1 半分 E/2\n"
        "zqcalc_F2 ABCD E-(E-1)*2\n"
        "zqcalc_F3 空白 E * 2\n"         // a blank: the key is an error
        "zqcalc_F4 残り 2)3\n"           // what follows a whole formula is ignored
        "zqcalc_F5 括弧 (2+3\n"          // a ")" missing: the first operand is the result
        "zqcalc_F6 零除 E/0\n"
        "zqcalc_F7 順序 10-4-3+(2-1)\n");
    const KeyHelp help = key_help();
    // The results pin down the order of evaluation. F2 multiplies first: 1000 − 999 × 2 = -998,
    // where plain left to right would give 2. F7 runs from the left: 10 − 4 = 6, 6 − 3 = 3, 3 + 1
    // = 4.
    expect_keys(help, {
        {27, "半分", "", "the number on the display ÷ 2", "1000 → 500"},
        {28, "ABCD", "", "the number on the display − (the number on the display − 1) × 2", "1000 → -998"},
        {29, "空白", "", "(the formula holds a character a formula cannot have: the key gives an error)",
         "1000 → an error (AC or CE clears it)"},
        {30, "残り", "", "2 (the rest of the formula is ignored)", "1000 → 2"},
        {31, "括弧", "", "2 (the formula cannot be read further)", "1000 → 2"},
        {32, "零除", "", "the number on the display ÷ 0", "1000 → an error (AC or CE clears it)"},
        {33, "順序", "", "10 − 4 − 3 + (2 − 1)", "1000 → 4"},
        {34, "F8", "", "", ""},
    });
    // Only F1 to F7 were defined above, so slot 7 is still empty after the reset and its label
    // falls back to the key's name.
    EXPECT_EQ(help.calculator[34].action, "does nothing (the definition file gives it no formula)");
    EXPECT_EQ(help.notes.at(1), "No key of this definition file sets the rate; a key with the formula $T would.");
    // The same for a formula outside the table, as it is being written.
    EXPECT_EQ(formula_help("半分", "E/2").reading, "the number on the display ÷ 2");
    EXPECT_EQ(formula_help("税込", "E*(100+T)/100").gloss, "price with tax");
}

TEST_F(KeyHelpOfTable, InJapaneseFromTheCatalog) {
    use_shipped_definitions();
    // This replaces slot 9 alone and leaves the other shipped keys, so one help holds translated
    // glosses beside a user's label that has none.
    use_user_definitions("zqcalc_F10 半分 E/2\n");
    // It has to exist before key_help() builds the texts, and it lives to the end of the test so
    // that button_name() below still answers in Japanese.
    const InJapanese japanese;
    const KeyHelp help = key_help();
    expect_keys(help, {
        {27, "税込", "税込み価格", "表示中の数 × (100 + 税率) ÷ 100", "1000 → 1030（税率 3 %）"},
        {30, "税率", "税率を設定", "", "5 を入力してこのキーを押すと税率が 5 % になります（現在 3 %）"},
        {31, "RATE", "税率を表示", "", "3 と表示します（税率は 3 %）"},
        {36, "半分", "", "表示中の数 ÷ 2", "1000 → 500"},
    });
    EXPECT_EQ(help.calculator[7].keyboard, "7 または テンキーの 7");
    EXPECT_EQ(button_name(help.calculator[27]), "F1 税込、税込み価格");
}

TEST_F(KeyHelpOfTable, FollowsTheKeyMapOfTheDefinitionFile) {
    ZQck[11] = 'A';     // AC moved to "A" by a binding
    ZQck[25] = 0x000D;  // "=" on RETURN
    EXPECT_EQ(button_help(11).keyboard, "A");
    // "=" typed still presses "=", wherever it is bound; Re's RETURN presses "=".
    EXPECT_EQ(button_help(25).keyboard, "Enter or = or keypad = or keypad Enter");
    EXPECT_EQ(button_help(26).keyboard, "");
    ZQck[12] = 0;  // a binding no key can match
    EXPECT_EQ(button_help(12).keyboard, "");
    EXPECT_EQ(help_line(button_help(12)).substr(0, 14), "(no key)  CE: ");
    // The 14 characters are "(no key)", two blanks and "CE: ", that is, everything before the
    // description.
    EXPECT_EQ(button_help(37).label, "");  // no such button
    // Button 37 is a gap, yet "%" is still found at index 38: the list must not be closed up, or
    // indexes and button numbers would part.
    const KeyHelp help = key_help();
    EXPECT_EQ(help.calculator[7].keyboard, "7 or keypad 7");
    EXPECT_EQ(help.calculator[15].keyboard, "Page Down");
    EXPECT_EQ(help.calculator[38].label, "%");
}

TEST(WindowKeys, NameTheWindowsOwnKeysOnce) {
    const auto keys = window_keys();
    for (const char* k : {"F11", "F12", "Alt+Enter", "Ctrl+plus, Ctrl+minus", "Ctrl+0", "Ctrl+C", "Ctrl+V", "Ctrl+Shift+C", "Ctrl+Shift+X", "?"}) {
        int found = 0;
        // Each match adds 1, so the sum tells a missing key (0) from one listed twice (2).
        for (const auto& w : keys) found += w.keyboard == k;
        EXPECT_EQ(found, 1) << k;
    }
    for (const auto& w : keys) EXPECT_FALSE(w.action.empty()) << w.keyboard;
}

}  // namespace
}  // namespace host
