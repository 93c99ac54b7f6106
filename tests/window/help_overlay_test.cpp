/*
 * Checks how the calculator's key help is turned into text, both as a wrapped list for the overlay
 * and as a tip for one button. Both tests take their keys from one hand-made sample, so the
 * expected strings depend on its wording and order. The list is compared whole, line by line, and
 * the tips as exact strings.
 */
#include "host/window/help_overlay.h"

#include <gtest/gtest.h>

namespace host {
namespace {

CalculatorKeyHelp key(int button, std::string label, std::string keyboard, std::string action) {
    CalculatorKeyHelp k;
    k.button = button;
    k.label = std::move(label);
    k.keyboard = std::move(keyboard);
    k.action = std::move(action);
    return k;
}

// The order counts: the ten digits take positions 0 to 9, so AC is at 10 and the formula key at
// 11, where the tip test looks them up.
KeyHelp sample() {
    KeyHelp help;
    for (int d = 0; d < 10; ++d) {
        const std::string digit(1, static_cast<char>('0' + d));
        // All ten share one label, which is why the merged digits line reads the same at both ends
        // of its label range.
        help.calculator.push_back(key(d, "\uff10", digit + " or keypad " + digit, "digit " + digit));
    }
    help.calculator.push_back(key(11, "AC", "Home", "all clear: clears the display, the pending operation, the memory"));
    CalculatorKeyHelp f1 = key(27, "税込", "F1", "works out its formula");
    f1.formula = "E*(100+T)/100";
    f1.gloss = "price with tax";
    f1.reading = "E × (100 + T) ÷ 100";
    f1.example = "1000 → 1030 at 3 %";
    help.calculator.push_back(f1);
    // With nothing to explain, this slot must add no line to the list.
    help.calculator.push_back(key(31, "", "", ""));  // an empty slot
    help.notes = {"The tax rate is 3 % now."};
    help.window = {{"F11", "compact view"}};
    return help;
}

TEST(HelpOverlay, LinesFitTheWidthWithTheDigitsInOneAndEachKeyExplained) {
    // At 30 columns the Example line stops at 29, since " at" would make 32.
    const auto lines = HelpOverlay::lines(sample(), 30);
    std::vector<std::string> plain;
    // A leading byte 1 is a mark, not text, so it is dropped before comparing.
    for (const auto& l : lines) plain.push_back(!l.empty() && l[0] == '\x01' ? l.substr(1) : l);
    const std::vector<std::string> expected = {
        "The calculator's keys",
        "\uff10-\uff10 0-9 or keypad 0-9",  // the label's 6 columns, then the keys
        "        digits",
        "AC    Home",
        "        all clear: clears the",
        "        display, the pending",
        "        operation, the memory",
        "税込  F1  = E*(100+T)/100",
        "        price with tax: E ×",  // × and → count two columns, as full-width characters do
        "        (100 + T) ÷ 100.",
        "        Example: 1000 → 1030",
        "        at 3 %",
        "The tax rate and formulas",
        "The tax rate is 3 % now.",
        "Your own formulas: a",  // and how to write one
        "  zqcalc.def in",
        "  ~/.config/zqcalc/ takes the",
        "  place of the shipped one;",
        "  each line zqcalc_F1 to",
        "  zqcalc_F10 gives a key a",
        "  label, a blank and its",
        "  formula (zqcalc_F10 半分",
        "  E/2). man zqcalc tells more.",
        "The window's keys",
        "F11  compact view",
    };
    EXPECT_EQ(plain, expected);
}

TEST(HelpOverlay, ATipNamesTheButtonItsKeyAndWhatItDoes) {
    const KeyHelp help = sample();
    EXPECT_EQ(HelpOverlay::tip(help.calculator[10]),
              "AC, all clear  (Home)\nall clear: clears the display, the pending operation, the memory");
    // A formula key's tip is built from its gloss, reading and example; its action text does not
    // appear.
    EXPECT_EQ(HelpOverlay::tip(help.calculator[11]),
              "F1 税込, price with tax\nprice with tax: E × (100 + T) ÷ 100. Example: 1000 → 1030 at 3 %");
    // An action without a colon serves whole as both name and explanation.
    EXPECT_EQ(HelpOverlay::tip(key(12, "CE", "", "clear entry")), "CE, clear entry  (no key)\nclear entry");
}

}  // namespace
}  // namespace host
