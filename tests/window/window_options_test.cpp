#include <gtest/gtest.h>

#include "host/options.h"

namespace host {
namespace {

TEST(WindowOptions, AspectAndScale) {
    EXPECT_FALSE(parse_options({}).aspect);
    const Options o = parse_options({"--aspect", "--scale", "3", "/X=5"});
    EXPECT_TRUE(o.aspect);
    EXPECT_EQ(o.scale, 3);
    EXPECT_EQ(o.program_args, std::vector<std::string>{"/X=5"});
    EXPECT_THROW(parse_options({"--aspect=1"}), UsageError);
    EXPECT_EQ(parse_options({"--", "--aspect"}).program_args, std::vector<std::string>{"--aspect"});
    EXPECT_NE(usage_text().find("--aspect"), std::string::npos);
}

}  // namespace
}  // namespace host
