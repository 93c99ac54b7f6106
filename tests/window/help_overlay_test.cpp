/*
 * Checks the text the key help is made of, without a window. One sample table goes through
 * HelpOverlay::lines and is compared line by line at a width of 30 columns; single entries go
 * through HelpOverlay::tip.
 */
#include "host/window/help_overlay.h"

#include <gtest/gtest.h>

namespace host {
namespace {

// The ten digit slots share one label and differ only in key and description, which lets the
// overlay fold them into a single entry. The empty slot 31 must leave no line.
KeyHelp sample() {
    KeyHelp help;
    for (int d = 0; d < 10; ++d) {
        const std::string key(1, static_cast<char>('0' + d));
        help.calculator.push_back({d, "\uff10", key + " or keypad " + key, "digit " + key, ""});
    }
    help.calculator.push_back({11, "AC", "Home", "all clear: clears the display, the pending operation, the memory", ""});
    help.calculator.push_back({27, "税込", "F1", "computes E*(100+T)/100 (E: ...)", "E*(100+T)/100"});
    help.calculator.push_back({30, "税率", "F4", "sets the tax rate", "$T"});
    help.calculator.push_back({31, "", "", "", ""});  // an empty slot
    help.window = {{"F11", "compact view"}};
    return help;
}

TEST(HelpOverlay, LinesFitTheWidthWithTheDigitsInOneAndFormulasAsWritten) {
    const auto lines = HelpOverlay::lines(sample(), 30);
    std::vector<std::string> plain;
    // A leading byte 1 is a mark, not text; it is dropped, so the test does not pin which lines
    // carry it.
    for (const auto& l : lines) plain.push_back(!l.empty() && l[0] == '\x01' ? l.substr(1) : l);
    const std::vector<std::string> expected = {
        "The calculator's keys",
        "\uff10-\uff10 0-9 or keypad 0-9",  // the label's 6 columns, then the keys
        "        digits",
        "AC    Home  all clear: clears",
        "        the display, the",
        "        pending operation, the",
        "        memory",
        "税込  F1  = E*(100+T)/100",
        "税率  F4  $T:  sets the tax",
        "        rate",
        "The window's keys",
        "F11  compact view",
    };
    // "AC    Home  all clear: clears" takes 29 columns, so the next word wraps to a line indented
    // by 8.
    EXPECT_EQ(plain, expected);
}

TEST(HelpOverlay, ATipNamesTheButtonAndItsKey) {
    EXPECT_EQ(HelpOverlay::tip({11, "AC", "Home", "all clear", ""}), "AC  Home");
    EXPECT_EQ(HelpOverlay::tip({27, "税込", "F1", "computes", "E*(100+T)/100"}), "税込  F1  = E*(100+T)/100");
    EXPECT_EQ(HelpOverlay::tip({12, "CE", "", "clear entry", ""}), "CE  (no key)");
}

}  // namespace
}  // namespace host
