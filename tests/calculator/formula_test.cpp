#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "calculator/zqcal_data.h"

namespace {

class FormulaTest : public ::testing::Test {
protected:
    void SetUp() override { ZQcal_reset_state(); }

    // Runs formula slot 0 with `shown` on the display (as the result register).
    int run(const char* formula, const char* shown = "2000.")
    {
        std::strcpy(ZQcp[0], formula);
        std::strcpy(nums, shown);
        return ZQcal_command(0, nums);
    }

    char nums[18] = "";
};

TEST_F(FormulaTest, EvaluatesWithPrecedenceAndTenDigitSteps)
{
    const struct {
        const char* formula;
        const char* result;
    } cases[] = {
        {"E*T/100", "60"},
        {"E*(100+T)/100", "2060"},
        {"E/(100+T)*100", "1941.747573"},
        {"2+3*4", "14"},
        {"10-4-3", "3"},
        {"1/3*3", "0.9999999999"},
        {"(2+3", "2"},   // missing ")": the first operand
        {"2)3", "2"},    // tokens after a complete expression are not looked at
        {"2(3)", "2"},
        {"2+", "2"},
        {"2*.5", "2"},   // a number must begin with a digit
        {"007", "007"},  // a literal keeps its spelling
        {"E", "2000."},  // the register text as it stands
        {"1.2.3*1", "1.2"},
        {"1.2.3", "1.2.3"},  // as written, worth 1.2
        {"((((2))))", "2"},
        {"8/2/2", "2"},
        {"2-3", "-1"},
    };
    for (const auto& c : cases) {
        ZQcal_err = 0;
        std::strcpy(ZQcal_acc, "9.");
        ZQcal_d_mode = 0;
        EXPECT_EQ(run(c.formula), 0) << c.formula;
        EXPECT_STREQ(ZQcal_acc, c.result) << c.formula;
        EXPECT_EQ(ZQcal_err, 0) << c.formula;
        EXPECT_EQ(ZQcal_d_mode, 1) << c.formula;
    }
}

TEST_F(FormulaTest, NoResultLeavesTheAccumulator)
{
    const struct {
        const char* formula;
        int err;   // the error state
        int mark;  // with the error indicator, as the divide key shows a zero divisor
    } cases[] = {
        {"E * 2", 1, 0},    // a blank is outside the alphabet
        {"e*2", 1, 0},      // so is a lower-case letter
        {"E/0", 1, 1},      // zero divisor
        {"E/(T-3)", 1, 1},  // zero divisor from the tax rate
        {"1/(E-E)", 1, 1},  // from the value shown
        {"E*E", 1, 1},      // beyond the range of a double (E is 1e+300)
        {"E*E/E", 1, 1},    // also on the way to a result that would fit
        {"+2", 0, 0},       // a syntax error before any operand: no error state
        {")", 0, 0},
        {".5+1", 0, 0},
    };
    for (const auto& c : cases) {
        ZQcal_err = ZQcal_err_mark = 0;
        std::strcpy(ZQcal_acc, "9.");
        ZQcal_d_mode = 0;
        EXPECT_EQ(run(c.formula, "1e+300."), 0) << c.formula;
        EXPECT_STREQ(ZQcal_acc, "9.") << c.formula;
        EXPECT_EQ(ZQcal_d_mode, 1) << c.formula;
        EXPECT_EQ(ZQcal_err, c.err) << c.formula;
        EXPECT_EQ(ZQcal_err_mark, c.mark) << c.formula;
    }
}

TEST_F(FormulaTest, SpecialForms)
{
    // $T with the entry shown sets the rate and keeps the entry on the display.
    ZQcal_d_mode = 0;
    ZQcal_ope = 22;
    std::strcpy(ZQcal_acc, "100.");
    EXPECT_EQ(run("$T", "5."), 0);
    EXPECT_EQ(ZQcal_tax, 5);
    EXPECT_EQ(ZQcal_d_mode, 0);
    EXPECT_EQ(ZQcal_ope, 0);
    EXPECT_STREQ(ZQcal_acc, "100.");

    // With a result shown, $t shows the rate; $X and $x always do.
    for (const char* f : {"$t", "$X", "$x anything"}) {
        ZQcal_d_mode = 1;
        ZQcal_ope = 22;
        std::strcpy(ZQcal_acc, "1.");
        EXPECT_EQ(run(f, "7."), 0) << f;
        EXPECT_STREQ(ZQcal_acc, "5.") << f;
        EXPECT_EQ(ZQcal_ope, 0) << f;
        EXPECT_EQ(ZQcal_d_mode, 1) << f;
    }
    ZQcal_d_mode = 0;
    EXPECT_EQ(run("$X", "7."), 0);
    EXPECT_EQ(ZQcal_d_mode, 1);

    // Other "$" forms and an empty slot change nothing at all.
    for (const char* f : {"$Q", ""}) {
        ZQcal_d_mode = 0;
        ZQcal_ope = 21;
        std::strcpy(ZQcal_acc, "1.");
        EXPECT_EQ(run(f, "7."), 0) << f;
        EXPECT_STREQ(ZQcal_acc, "1.") << f;
        EXPECT_EQ(ZQcal_d_mode, 0) << f;
        EXPECT_EQ(ZQcal_ope, 21) << f;
        EXPECT_EQ(ZQcal_tax, 5) << f;
    }
    EXPECT_EQ(run("~whatever"), 41);
    EXPECT_EQ(run("%"), 42);
}

TEST_F(FormulaTest, FormulasAsLongAsADefinitionLineCarries)
{
    // 75 characters of one-character tokens: 38 ones and 37 plus signs.
    std::string sum = "1";
    while (sum.size() < 75) sum += "+1";
    ASSERT_EQ(sum.size(), 75u);
    EXPECT_EQ(run(sum.c_str()), 0);
    EXPECT_STREQ(ZQcal_acc, "38");

    // Deep nesting, and every token a single character.
    std::string nest = std::string(37, '(') + "E" + std::string(37, ')');
    EXPECT_EQ(run(nest.c_str(), "-0.0001234567891"), 0);
    EXPECT_STREQ(ZQcal_acc, "-0.0001234567891");

    // A literal longer than a register is held as its value.
    std::string lit(75, '9');
    EXPECT_EQ(run(lit.c_str()), 0);
    EXPECT_STREQ(ZQcal_acc, "1e+75");

    // 80 characters, the most a slot holds.
    std::string longest = "1";
    while (longest.size() < 79) longest += "+1";
    longest += "0";
    ASSERT_EQ(longest.size(), 80u);
    EXPECT_EQ(run(longest.c_str()), 0);
    EXPECT_STREQ(ZQcal_acc, "49");
}

TEST_F(FormulaTest, SyntaxErrorDoesNotStickToTheNextFormula)
{
    EXPECT_EQ(run("(2+3"), 0);
    EXPECT_STREQ(ZQcal_acc, "2");
    EXPECT_EQ(run("2+3"), 0);
    EXPECT_STREQ(ZQcal_acc, "5");
}

}  // namespace
