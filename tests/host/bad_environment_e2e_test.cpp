// A hostile host environment through the executable: huge values and
// hundreds of PATH entries change nothing the program shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_binary.h"

namespace host {
namespace {

TEST(BadEnvironmentBinary, HugeHostEnvironmentChangesNothing)
{
    const std::vector<std::string> args{"--headless", "--keys", "12+3={F1}{UP}=", "--print-state"};
    const auto plain = testing::run_zqcalc(args);
    ASSERT_EQ(plain.status, 0) << plain.err;

    std::string path = "PATH=";
    for (int i = 0; i < 500; ++i) path += "/nonexistent/dir" + std::to_string(i) + ":";
    path += "/usr/bin:/bin";
    const std::string huge(5000, 'x');
    const auto bad = testing::run_zqcalc(
        args, {path, "ZQDEF=/" + huge, "ZQ_TMP=/" + huge, "TMP=" + huge, "TEMP=/tmp/" + huge, "COMSPEC=/bin/" + huge});
    EXPECT_EQ(bad.status, 0) << bad.err;
    EXPECT_EQ(bad.out, plain.out);
}

}  // namespace
}  // namespace host
