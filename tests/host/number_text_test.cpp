// Each register text in the three forms the host writes it.
#include "host/number_text.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(NumberText, EachRegisterTextsPlainTapeAndJsonForms) {
    const struct {
        const char *text, *plain, *tape, *json;
    } cases[] = {
        {"15.", "15", "15", "15"},
        {"0.", "0", "0", "0"},
        {"-3.", "-3", "-3", "-3"},
        {"0.5", "0.5", "0.5", "0.5"},
        {"-0.5", "-0.5", "-0.5", "-0.5"},
        {"12.75", "12.75", "12.75", "12.75"},
        {"0.0", "0.0", "0.0", "0.0"},
        {"1234567890.", "1234567890", "1234567890", "1234567890"},
        {"1.5e+12", "1.5e+12", "1.5e+12", "1.5e+12"},
        {"9.999999998e+19", "9.999999998e+19", "9.999999998e+19", "9.999999998e+19"},
        {"-3.333333333e-05", "-3.333333333e-05", "-3.333333333e-05", "-3.333333333e-05"},
        {"1e+20.", "1e+20", "1e+20", "1e+20"},
        {"007.", "007", "007", "7"},
        {".5", ".5", ".5", "0.5"},
        {"-.5", "-.5", "-.5", "-0.5"},
        // Texts without a digit are 0, whatever their point.
        {".", "0", "0", "0"},
        {"-.", "0", "0", "0"},
        {"", "0", "", "0"},  // on the tape: no number
        // A literal with two points is kept as written; as a number it is
        // its first one.
        {"1.2.3", "1.2.3", "1.2.3", "1.2"},
        // Blanks and group marks are the clipboard's to drop.
        {" 1,234.", "1234", " 1,234", "1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plain_number(c.text), c.plain) << c.text;
        EXPECT_EQ(tape_number(c.text), c.tape) << c.text;
        EXPECT_EQ(json_number(c.text), c.json) << c.text;
    }
}

}  // namespace
}  // namespace host
