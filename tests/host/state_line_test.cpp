#include "host/state_line.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(StateLine, KeysInOrder) {
    CalculatorState s{"5.", "5.", "5.", "3.", "0.", 3, 25, 1, 0, 17, 6};
    EXPECT_EQ(state_line(s),
              "{\"display\": \"5.\", \"entry\": \"5.\", \"accumulator\": \"5.\", \"saved\": \"3.\", "
              "\"memory\": \"0.\", \"tax\": 3, \"operation\": 25, \"display_mode\": 1, \"error\": 0, "
              "\"x\": 17, \"y\": 6, \"value\": 5}");
}

TEST(StateLine, ValueIsTheDisplayAsAJsonNumberAndNullInTheErrorState) {
    const struct {
        const char* display;
        int error;
        const char* value;
    } cases[] = {
        {"0.", 0, "0"},          {"12.", 0, "12"},          {"0.5", 0, "0.5"},
        {"-2.", 0, "-2"},        {"12.75", 0, "12.75"},     {"0.0", 0, "0.0"},
        {"1e+20.", 0, "1e+20"},  {"-3.333333333e-05", 0, "-3.333333333e-05"},
        {"6", 0, "6"},           {"007.", 0, "7"},          {".5", 0, "0.5"},
        {"-.5", 0, "-0.5"},      {"", 0, "0"},              {"x", 0, "0"},
        {"1e", 0, "1"},          {"1.5e+", 0, "1.5"},       {"1.", 1, "null"},
    };
    for (const auto& c : cases) {
        CalculatorState s;
        s.display = c.display;
        s.error = c.error;
        const std::string line = state_line(s);
        EXPECT_TRUE(line.ends_with(std::string(", \"value\": ") + c.value + "}")) << c.display << ": " << line;
    }
}

TEST(StateLine, TextsAreEscaped) {
    CalculatorState s{"a\"b\\c\x01\xe9", "-1.5e+12", "", "", "", -1, 0, 0, 1, 1, 9};
    const std::string line = state_line(s);
    EXPECT_NE(line.find("\"display\": \"a\\\"b\\\\c\\u0001\\u00e9\""), std::string::npos) << line;
    EXPECT_NE(line.find("\"tax\": -1"), std::string::npos);
}

// The one JSON string writer (state line, the page's buttons): UTF-8 as it
// is, every other byte at 7Fh and beyond as the character of its value.
TEST(StateLine, JsonStringsKeepUtf8AndEscapeTheRest) {
    const struct {
        std::string_view text, json;
    } cases[] = {
        {"plain", "\"plain\""},
        {"q\"b\\", "\"q\\\"b\\\\\""},
        {"\t\x7f", "\"\\u0009\\u007f\""},
        {"\xe7\xa8\x8e\xe8\xbe\xbc", "\"\xe7\xa8\x8e\xe8\xbe\xbc\""},  // 税込
        {"\xe9", "\"\\u00e9\""},                                          // a lone byte
        {"\xe7\xa8", "\"\\u00e7\\u00a8\""},                             // a cut character
        {"\xc0\xaf", "\"\\u00c0\\u00af\""},                             // not the shortest form
        {"\xed\xa0\x80", "\"\\u00ed\\u00a0\\u0080\""},               // a surrogate
        {"\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},
    };
    for (const auto& c : cases) EXPECT_EQ(json_string(c.text), c.json) << c.text;
}

}  // namespace
}  // namespace host
