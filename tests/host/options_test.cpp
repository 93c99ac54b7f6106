/*
 * Checks how the command line is split between the host and the calculator program.
 * parse_options() takes the arguments that start with two dashes, and -h, for the host and passes
 * the others on in program_args, in their order. A bare "--" ends the host options: it is dropped,
 * and what follows goes to the program untouched. Mistakes in host options throw UsageError.
 */
#include "host/options.h"

#include <gtest/gtest.h>

namespace host {
namespace {

using Args = std::vector<std::string>;

TEST(Options, HostOptionsAndProgramArguments) {
    const Options o = parse_options(Args{"--headless", "/X=20", "--keys", "12+3=", "-y3", "--print-state",
                                         "--screenshot=out.png", "plain", "--scale", "2", "--", "--keys", "/G+"});
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.print_state);
    EXPECT_EQ(o.keys, "12+3=");
    EXPECT_EQ(o.screenshot, "out.png");
    EXPECT_EQ(o.scale, 2);
    // The second "--keys" follows the "--", so it is a program argument and doesn't count as a
    // repeated option. The parentheses keep the macro from splitting at the commas inside the
    // braces.
    EXPECT_EQ(o.program_args, (Args{"/X=20", "-y3", "plain", "--keys", "/G+"}));
    EXPECT_FALSE(o.help);
    EXPECT_FALSE(o.screen);
}

TEST(Options, ValuesMayHoldAnything) {
    // Only the first '=' separates name and value, so the rest of the script keeps its own.
    EXPECT_EQ(parse_options(Args{"--keys=2=3="}).keys, "2=3=");
    // The argument after a value option is taken as it stands, even if it looks like an option.
    EXPECT_EQ(parse_options(Args{"--keys", "--headless"}).keys, "--headless");
    EXPECT_EQ(parse_options(Args{"--screen", "a b.txt"}).screen, "a b.txt");
    EXPECT_EQ(parse_options(Args{"--keys-file", "k.txt"}).keys_file, "k.txt");
    EXPECT_TRUE(parse_options(Args{"--help"}).help);
    EXPECT_TRUE(parse_options(Args{"--version"}).version);
    EXPECT_EQ(parse_options(Args{"--keys-file", "-"}).keys_file, "-");
    EXPECT_EQ(parse_options(Args{"--tape=-"}).tape, "-");
}

TEST(Options, DashHIsHelpUntilTheHostOptionsEnd) {
    EXPECT_TRUE(parse_options(Args{"-h"}).help);
    EXPECT_TRUE(parse_options(Args{"/X=20", "-h"}).help);
    const Options after = parse_options(Args{"--", "-h"});
    EXPECT_FALSE(after.help);
    EXPECT_EQ(after.program_args, Args{"-h"});
    // Only the exact "-h" is help; a longer argument with one dash belongs to the program.
    EXPECT_EQ(parse_options(Args{"-hx"}).program_args, Args{"-hx"});
}

TEST(Options, MistakesAreUsageErrors) {
    // A scale of 0 or 17 is out of range, a flag such as --headless takes no value, and --keys
    // excludes --keys-file. Repeating a value option is refused even when both values are equal,
    // as with --screen.
    const Args bad[] = {
        {"--window"},        {"--keys"},        {"--scale", "0"},  {"--scale", "x"}, {"--scale", "17"},
        {"--headless=yes"},  {"--keys", "1", "--keys-file", "f"},  {"--screenshot"},
        // a value option twice, however it is spelled
        {"--screenshot", "a.png", "--screenshot=b.png"}, {"--keys", "1", "--keys", "2"},
        {"--screen", "a", "--screen", "a"}, {"--scale", "2", "--scale", "3"},
    };
    for (const auto& args : bad) EXPECT_THROW(parse_options(args), UsageError) << args[0];
    try {
        parse_options(Args{"--frobnicate"});
    } catch (const UsageError& e) {
        EXPECT_NE(std::string(e.what()).find("unknown host option --frobnicate"), std::string::npos);
    }
}

}  // namespace
}  // namespace host
