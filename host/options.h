// The host's command line: every argument beginning with "--" is a host
// option (and "-h", as --help), "--" alone ends them, and every other
// argument goes, in order, to the program.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace host {

struct Options {
    bool headless = false;
    std::optional<std::string> keys;       // --keys SCRIPT
    std::optional<std::string> keys_file;  // --keys-file FILE, "-" for standard input
    std::optional<std::string> screenshot;
    bool print_state = false;
    std::optional<std::string> screen;     // --screen FILE
    std::optional<std::string> tape;       // --tape FILE, "-" for standard output
    int scale = 0;                         // 0: the window's own choice
    bool aspect = false;                   // --aspect: the window at 4:3
    bool compact = false;                  // --compact: the window shows the calculator only
    std::optional<std::string> check_def;  // --check-def FILE: report on it, run nothing
    bool help = false;
    bool version = false;
    std::vector<std::string> program_args;  // argv[1..] of the program
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws UsageError for an unknown option or a missing or bad value.
Options parse_options(const std::vector<std::string>& args);

std::string usage_text();

}  // namespace host
