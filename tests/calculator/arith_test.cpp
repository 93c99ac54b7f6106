/*
 * Tests the calculator's arithmetic below the display: number to text, text to number, and one
 * operation on the accumulator. The first two are called directly with tables of values. The
 * operation works on global state, so its tests share a fixture that resets that state before each
 * test and a helper that loads the registers, runs one operation and hands back the accumulator's
 * text. Results are compared as text because the accumulator is held as text, rounding included.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "calculator/zqcal_data.h"

namespace {

// The preset text makes a call that writes nothing show up in the caller's comparison. 18 bytes
// hold the longest result, 17 characters, and its terminator.
std::string text_of(double v)
{
    char t[18] = "untouched";
    EXPECT_EQ(ZQcal_ftoa(v, t), 1) << v;
    EXPECT_LE(std::strlen(t), 17u);
    return t;
}

TEST(ResultText, TenSignificantDigitsInFixedOrExponentForm)
{
    // The form follows the exponent after rounding to ten digits: -4 to 9 stay fixed, others take
    // exponent form, so 9999999999 is fixed and 1e10 is not. Trailing zeros are dropped.
    const struct {
        double v;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {5, "5"},
        {-2, "-2"},
        {2.5, "2.5"},
        {1.0 / 3, "0.3333333333"},
        {2.0 / 3, "0.6666666667"},
        {1234567890, "1234567890"},
        {9999999999, "9999999999"},
        {9999999999.5, "1e+10"},  // rounding carries into the exponent
        {1e10, "1e+10"},
        {1e20, "1e+20"},
        {1234567891234567.0, "1.234567891e+15"},
        {-1.0 / 30000, "-3.333333333e-05"},
        {0.0001234567891, "0.0001234567891"},
        {0.001 / 3, "0.0003333333333"},  // X = -4 stays fixed
        {0.0001 / 3, "3.333333333e-05"},
        {0.00001, "1e-05"},
        {1e100, "1e+100"},
        {-1.234567891e-100, "-1.234567891e-100"},  // the longest text, 17 characters
        {1e-300, "1e-300"},
        {100, "100"},
        {0.1, "0.1"},
        {1000000.5, "1000000.5"},
        {19.41747573 * 100, "1941.747573"},
    };
    for (const auto& c : cases) EXPECT_EQ(text_of(c.v), c.text) << c.v;
}

TEST(ResultText, RefusesValuesThatAreNotFinite)
{
    // One check at the end covers all three calls, since any write would replace the preset text.
    char t[18] = "keep";
    EXPECT_EQ(ZQcal_ftoa(std::numeric_limits<double>::infinity(), t), 0);
    EXPECT_EQ(ZQcal_ftoa(-std::numeric_limits<double>::infinity(), t), 0);
    EXPECT_EQ(ZQcal_ftoa(std::nan(""), t), 0);
    EXPECT_STREQ(t, "keep");
}

TEST(NumberText, ReadsThePlainDecimalPrefix)
{
    // Reading stops at the first character that doesn't fit: "1.2.3" gives 1.2, and an exponent
    // without digits is dropped, so "2e" gives 2. Unlike strtod, "inf", "nan" and hexadecimal give
    // 0.
    const struct {
        const char* text;
        double v;
    } cases[] = {
        {"12.", 12},  {"1e+20.", 1e20}, {"-0.5", -0.5},  {"  7", 7},     {"0.", 0},
        {"", 0},      {"abc", 0},       {"1.2.3", 1.2},  {"+4", 4},      {"2e", 2},
        {"2e+", 2},   {"1E3", 1000},    {"inf", 0},      {"nan", 0},     {"0x10", 0},
        {"007", 7},   {"-", 0},         {".5", 0.5},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(ZQcal_atof(c.text), c.v) << c.text;
}

class CompTest : public ::testing::Test {
protected:
    void SetUp() override { ZQcal_reset_state(); }

    // The display mode starts at 0 so that finding 1 proves the call set it, even for refused or
    // unknown operations. The error flags are left to the caller.
    std::string comp(const char* acc, int ope, const char* num)
    {
        std::strcpy(ZQcal_acc, acc);
        ZQcal_ope = ope;
        ZQcal_d_mode = 0;
        char n[18];
        std::strcpy(n, num);
        ZQcal_comp(n);
        EXPECT_EQ(ZQcal_d_mode, 1);
        return ZQcal_acc;
    }
};

TEST_F(CompTest, CarriesOutTheOperationOnTheAccumulator)
{
    // Results gain a closing point unless they already contain one. 1 / 3 * 3 ends at 0.9999999999
    // because the second step starts from the ten-digit text. Code 41 takes the root of the
    // operand, not of the accumulator.
    const struct {
        const char* acc;
        int ope;
        const char* num;
        const char* result;
    } cases[] = {
        {"2.", 22, "3.", "5."},
        {"3.", 21, "5.", "-2."},
        {"5.", 21, "5.", "0."},
        {"2.", 23, "3.", "6."},
        {"10.", 24, "4.", "2.5"},
        {"1.", 24, "3.", "0.3333333333"},
        {"0.3333333333", 23, "3.", "0.9999999999"},
        {"9999999999.", 22, "1.", "1e+10."},
        {"0.001", 24, "3.", "0.0003333333333"},
        {"0.0001", 24, "3.", "3.333333333e-05"},
        {"4.", 0, "12.75", "12.75"},  // copied as text
        {"4.", 25, "007", "007."},
        {"4.", 41, "2.", "1.414213562"},
        {"4.", 41, "16.", "4."},
        {"4.", 99, "16.", "4."},  // an unknown code does nothing
    };
    for (const auto& c : cases) {
        EXPECT_EQ(comp(c.acc, c.ope, c.num), c.result) << c.acc << " op " << c.ope << " " << c.num;
        EXPECT_EQ(ZQcal_err, 0);
    }
}

TEST_F(CompTest, ZeroDivisorIsAnErrorAndKeepsTheAccumulator)
{
    const struct {
        const char* acc;
        const char* num;
        const char* result;
    } cases[] = {
        {"5.", "0.", "5."},  // in any spelling of zero
        {"5.", "0.0", "5."},
        {"-5.", "0.00", "-5."},
        {"0.", "0.", "0."},
        {"7", "0.", "7."},  // the point is still added
    };
    for (const auto& c : cases) {
        // The fixture resets once per test, not per case; without this, flags left by one case
        // would satisfy the next.
        ZQcal_err = ZQcal_err_mark = 0;
        EXPECT_EQ(comp(c.acc, 24, c.num), c.result) << c.acc << " / " << c.num;
        EXPECT_EQ(ZQcal_err, 1) << c.acc << " / " << c.num;
        EXPECT_EQ(ZQcal_err_mark, 1) << c.acc << " / " << c.num;
    }
}

TEST_F(CompTest, SetsAndShowsTheTaxRate)
{
    // The fraction is cut towards zero, then the value wraps to 16 signed bits: 70000 - 65536 =
    // 4464 and 40000 - 65536 = -25536.
    const struct {
        const char* num;
        int tax;
    } cases[] = {
        {"12.9", 12}, {"5.", 5}, {"-7.5", -7}, {"70000.", 4464}, {"40000.", -25536}, {"0.5", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(comp("8.", 31, c.num), "8.") << c.num;
        EXPECT_EQ(ZQcal_tax, c.tax) << c.num;
    }
    // A rate unlike the 0 left by the last case shows that code 32 reads the variable.
    ZQcal_tax = 3;
    EXPECT_EQ(comp("8.", 32, ""), "3.");
}

TEST_F(CompTest, RootOfANegativeValueShowsItsSizeAsAnError)
{
    EXPECT_EQ(comp("0.", 41, "-9."), "3.");
    EXPECT_EQ(ZQcal_err, 1);
    EXPECT_EQ(ZQcal_err_mark, 1);
}

TEST_F(CompTest, ResultBeyondDoubleRangeLeavesTheAccumulatorWithTheIndicator)
{
    const struct {
        const char* acc;
        int ope;
        const char* num;
    } cases[] = {
        {"1e+300.", 23, "1e+300."},
        {"-1e+300.", 23, "1e+300."},
        {"1e+300.", 24, "1e-300"},
        {"1.7e+308", 22, "1.7e+308"},
        {"-1.7e+308", 21, "1.7e+308"},
    };
    for (const auto& c : cases) {
        ZQcal_err = ZQcal_err_mark = 0;
        // The point may stand anywhere: "1.7e+308" already has one and stays as it is.
        EXPECT_EQ(comp(c.acc, c.ope, c.num), std::string(c.acc) + (std::strchr(c.acc, '.') ? "" : "."))
            << c.acc << " op " << c.ope << " " << c.num;
        EXPECT_EQ(ZQcal_err, 1) << c.acc << " op " << c.ope << " " << c.num;
        EXPECT_EQ(ZQcal_err_mark, 1) << c.acc << " op " << c.ope << " " << c.num;
    }
}

}  // namespace
