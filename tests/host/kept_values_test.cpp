/*
 * Checks the text in which a tax rate and a memory number are kept, and the environment entries
 * that carry them. A pair that is written and parsed must come back equal, and a text damaged in
 * either half must give no tax but a reason.
 */
#include "host/kept_values.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(KeptValues, ReadBackAsWrittenAndADamagedTextGivesNothingAndWhy) {
    const KeptValues both{-32768, "-1.234567891e+15"};
    EXPECT_EQ(parse_kept_values(kept_values_text(both)).values, both);
    const struct {
        const char* text;
        bool taken;
    } cases[] = {
        {"tax 10\nmemory 5.\n", true},
        {"memory 0.\ntax 0\n", true},
        {"tax 10\n", false},                        // half of it
        {"tax ten\nmemory 5.\n", false},            // not a number
        {"tax 40000\nmemory 5.\n", false},          // beyond 16 bits
        {"tax 10\nmemory 1.2.3\n", false},          // no number the register holds
        {"tax 10\nmemory 123456789012345678\n", false},
        {"tax 10\nmemory 5.\ntax 11\n", false},     // twice
        {"tax 10 %\nmemory 5.\n", false},
    };
    for (const auto& c : cases) {
        const KeptRead read = parse_kept_values(c.text);
        // One bad line takes the good one with it: "memory 1.2.3" must cost the valid tax 10 too.
        EXPECT_EQ(read.values.tax.has_value(), c.taken) << c.text;
        EXPECT_EQ(read.problem.empty(), c.taken) << c.text;
    }
    EXPECT_EQ(parse_kept_values("").problem, "");  // nothing kept yet: no fault
}

TEST(KeptValues, TheEnvironmentHoldsOnlyTheValuesGiven) {
    std::vector<std::string> env{"PATH=A:\\", "ZQCALC_KEPT_TAX=20", "ZQCALC_KEPT_MEMORY=9."};
    // Empty values take both old entries out and leave PATH; the next call appends to the same
    // list.
    give_kept_values(env, {});
    EXPECT_EQ(env, std::vector<std::string>{"PATH=A:\\"});
    give_kept_values(env, KeptValues{10, "5."});
    EXPECT_EQ(env, (std::vector<std::string>{"PATH=A:\\", "ZQCALC_KEPT_TAX=10", "ZQCALC_KEPT_MEMORY=5."}));
}

}  // namespace
}  // namespace host
