#include "host/state_line.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(StateLine, KeysInOrder) {
    CalculatorState s{"5.", "5.", "5.", "3.", "0.", 3, 25, 1, 0, 17, 6};
    EXPECT_EQ(state_line(s),
              "{\"display\": \"5.\", \"entry\": \"5.\", \"accumulator\": \"5.\", \"saved\": \"3.\", "
              "\"memory\": \"0.\", \"tax\": 3, \"operation\": 25, \"display_mode\": 1, \"error\": 0, "
              "\"x\": 17, \"y\": 6}");
}

TEST(StateLine, TextsAreEscaped) {
    CalculatorState s{"a\"b\\c\x01\xe9", "-1.5e+12", "", "", "", -1, 0, 0, 1, 1, 9};
    const std::string line = state_line(s);
    EXPECT_NE(line.find("\"display\": \"a\\\"b\\\\c\\u0001\\u00e9\""), std::string::npos) << line;
    EXPECT_NE(line.find("\"tax\": -1"), std::string::npos);
}

}  // namespace
}  // namespace host
