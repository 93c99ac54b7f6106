// Key sequences through the whole program: what the display shows and what
// the registers hold when it waits after the last key.
#include "calc_fixture.h"

namespace calc_test {
namespace {

const std::vector<std::string> kFormulas = {
    "zqcalc_F1 TAX+ E*(100+T)/100",
    "zqcalc_F2 \x90\xc5\x97\xa6 $T",  // 税率
    "zqcalc_F3 RATE $X",
    "zqcalc_F4 ROOT ~",
    "zqcalc_F5 TWO* E*2",
    "zqcalc_F6 SPC! E * 2",
    "zqcalc_F7 BAD! 2)3",
    "zqcalc_F8 SQ   E*E",
    "zqcalc_F9 NONE %",
};

constexpr int kAny = -99999;

struct Case {
    const char* keys;
    const char* shown;
    int err = 0;
    const char* mem = nullptr;  // not checked when null
    int tax = kAny;
    int ope = kAny;
    int d_mode = kAny;
    const char* acc = nullptr;
};

void check(const Case& c, const std::vector<std::string>& formulas = kFormulas)
{
    Rig r;
    r.def_file(formulas);
    EXPECT_EQ(r.run(c.keys), 0) << c.keys;
    const Snapshot& s = r.front.snap;
    ASSERT_TRUE(r.front.taken) << c.keys;
    EXPECT_EQ(s.shown, c.shown) << c.keys;
    EXPECT_EQ(s.err, c.err) << c.keys;
    if (c.mem) {
        EXPECT_EQ(s.mem, c.mem) << c.keys;
    }
    if (c.acc) {
        EXPECT_EQ(s.acc, c.acc) << c.keys;
    }
    if (c.tax != kAny) {
        EXPECT_EQ(s.tax, c.tax) << c.keys;
    }
    if (c.ope != kAny) {
        EXPECT_EQ(s.ope, c.ope) << c.keys;
    }
    if (c.d_mode != kAny) {
        EXPECT_EQ(s.d_mode, c.d_mode) << c.keys;
    }
}

TEST(KeyScripts, ChainArithmeticAndRepeatedEquals)
{
    const Case cases[] = {
        {"2 + 3 =", "5."},
        {"2 + 3 = =", "8."},
        {"2 + 3 = = =", "11."},
        {"2 * 3 =", "6."},
        {"2 * 3 = =", "12."},
        {"2 * 3 = = =", "24."},
        {"2 * 3 = 5 =", "10."},
        {"2 + 3 = 5 =", "8."},
        {"10 - 4 = 7 =", "3."},
        {"9 / 3 = 12 =", "4."},
        {"2 + 3 * 4 =", "20."},
        {"2 + * 3 =", "6."},
        {"5 + 3 CE 4 =", "9."},
        {"5 + *", "5.", 0, nullptr, kAny, 23},
        {"5 + * 2 =", "10."},
        {"5 * 0 * 3 =", "15."},
        {"5 RET", "5.", 0, nullptr, kAny, 0, 0},
        {"5 + 3 RET =", "8."},
        {"5 + 12 % 3 =", "8."},
        {"9 ~", "3."},
        {"2 + 9 ~", "3.31662479"},
        {"~ =", "0."},  // a repeat before any "=" computes nothing
        {"1 / 3 =", "0.3333333333"},
        {"2 / 3 =", "0.6666666667"},
        {"10 / 4 =", "2.5"},
        {"3 - 5 =", "-2."},
        {"5 - 5 =", "0."},
        {"1 / 3 * 3 =", "0.9999999999"},
        {"0.001 / 3 =", "0.0003333333"},  // shortened in the register by the display
    };
    for (const Case& c : cases) check(c);
}

TEST(KeyScripts, DigitEntry)
{
    const Case cases[] = {
        {"12345678901", "1234567890.", 0, nullptr, kAny, kAny, 0},
        {"12345678901 . 5", "1234567890."},
        {". 1234567890", "0.123456789"},
        {"007", "7."},
        {"0 0", "0."},
        {".", "0."},
        {"53 . 7", "53.7"},
        {"5 . . 2", "5.2"},
        {"2 + 3 = 4", "4."},  // a new number after a result
    };
    for (const Case& c : cases) check(c);
}

TEST(KeyScripts, ErrorStateAndItsEnd)
{
    const Case cases[] = {
        // the register keeps its whole value, exponent included
        {"0.0001 / 3 =", "3.333333333e-05", 1},
        {"9999999999 + 1 =", "1e+10.", 1},
        {"9999999999 * 9999999999 =", "9.999999998e+19", 1},
        // operators and "=" are ignored, digits are still typed
        {"9999999999 * 9999999999 = + 1 =", "1.", 1, nullptr, kAny, kAny, kAny, "9.999999998e+19"},
        {"9999999999 * 9999999999 = AC", "0.", 0, "0.", kAny, 0},
        {"9999999999 * 9999999999 = CE", "0.", 0, nullptr, kAny, 0, 0, "0."},
        {"9999999999 * 9999999999 = CE 2 + 3 =", "5."},
        {"0 - 9 = ~", "3.", 1},  // no real root: its size, as an error
        {"0 - 9 = ~ AC 4 ~", "2."},
        {"0 - 9 = ~ M+ RM", "3.", 1, "0."},  // memory keys ignored too
    };
    for (const Case& c : cases) check(c);
}

TEST(KeyScripts, ZeroDivisorIsAnError)
{
    const std::vector<std::string> formulas = {
        "zqcalc_F9 \x8b\x74\x90\x94 1/E",  // 逆数, as in the shipped file
        "zqcalc_F1 TAX0 E/(T-3)",
    };
    const Case cases[] = {
        {"1 / 0 =", "1.", 1, nullptr, kAny, 25, 1, "1."},  // the dividend kept
        {"5 / 0 =", "5.", 1},
        {"5 / 0.0 =", "5.", 1},
        {"5 / 0.0 + 1 =", "1.", 1, nullptr, kAny, kAny, kAny, "5."},  // then operators are ignored
        {"5 / 0 + 1 =", "6."},  // a lone 0 is no number typed: + replaces /
        {"1 / 0 = AC", "0.", 0, "0.", kAny, 0},
        {"1 / 0 = CE", "0.", 0, nullptr, kAny, 0, 0, "0."},
        {"1 / 0 = CE 2 + 3 =", "5."},
        {"0 F9", "0.", 1, nullptr, kAny, kAny, 1, "0."},
        {"0 F9 CE 2 F9", "0.5"},
        {"4 F1", "0.", 1},  // a zero divisor from the tax rate
    };
    for (const Case& c : cases) check(c, formulas);
}

TEST(KeyScripts, MemoryKeys)
{
    const Case cases[] = {
        {"5 M+ 3 M+", "3.", 0, "8."},
        {"5 M+ 3 M+ AC", "0.", 0, "0."},
        {"5 M+ 3 M-", "3.", 0, "2."},
        {"5 M- ", "5.", 0, "-5."},
        {"5 M+ 2 + RM =", "7.", 0, "5."},
        {"5 M+ 2 + 3 = RM", "5.", 0, "5."},  // the result stays on the display
        {"5 M+ 2 + 3 = RM =", "10.", 0, "5."},  // the recalled value is the operand of "="
        {"2 + 3 M+", "5.", 0, "5.", kAny, 0},  // the pending operation is completed first
        {"7 M+ CM RM", "7.", 0, "0."},
        {"2 + 3 = CM", "5.", 0, "0."},
    };
    for (const Case& c : cases) check(c);
}

TEST(KeyScripts, FormulaKeys)
{
    const Case cases[] = {
        {"2000 F1", "2060", 0, nullptr, kAny, 0, 1},
        {"2 + 7 F5", "14", 0, nullptr, kAny, 22},
        {"2 + 7 F5 =", "21."},
        {"5 F2", "5.", 0, nullptr, 5, 0, 0},   // sets the rate, the number stays shown
        {"5 F2 =", "5.", 0, nullptr, 5},
        {"2 + 3 = F2", "3.", 0, nullptr, 3, 0, 1},  // after a result it shows the rate
        {"100 + F2", "3.", 0, nullptr, 3, 0},  // the pending + is dropped
        {"7 F3", "3.", 0, nullptr, 3, 0, 1},
        {"9 F4", "3."},
        {"2 + 9 F4", "3.31662479"},
        {"5 F6", "0.", 1, nullptr, kAny, kAny, 1, "0."},  // blanks: error, accumulator unchanged
        {"5 F6 CE 2 F5", "4"},
        {"5 F7", "2"},
        {"5 F7 3 F5", "6"},  // a syntax error does not stick
        {"100000 F8", "1e+10", 1},  // 1e+10 needs the exponent
        {"5 F10", "5.", 0, nullptr, kAny, kAny, 0},  // an empty slot changes nothing
        {"12 F9 3", "3."},  // % finishes the number being typed
    };
    for (const Case& c : cases) check(c);

    // A literal with two points is kept as written and worth its first
    // number, with no error state.
    const std::vector<std::string> literal = {"zqcalc_F1 TWO. 1.2.3"};
    const Case literal_cases[] = {
        {"F1", "1.2.3", 0, nullptr, kAny, 0, 1, "1.2.3"},
        {"F1 + 1 =", "2.2"},
        {"5 + F1 =", "6.2"},
        {"F1 * 2 M+", "2.4", 0, "2.4"},
    };
    for (const Case& c : literal_cases) check(c, literal);
}

TEST(KeyScripts, EscEndsTheRunAtAnyPoint)
{
    for (const char* keys : {"", "2 +", "9999999999 * 9999999999 =", "0 - 9 = ~"}) {
        Rig r;
        EXPECT_EQ(r.run(keys), 0) << keys;
        EXPECT_TRUE(r.front.taken) << keys;
        EXPECT_EQ(r.front.extra_waits, 1) << keys;  // the first ESC ended it
    }
}

}  // namespace
}  // namespace calc_test
