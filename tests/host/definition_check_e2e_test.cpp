// zqcalc --check-def FILE: the report of what a definition file gives each
// key, as the program reads it, and its warnings; status 0 clean, 1 with
// warnings, 2 when the file cannot be read.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_binary.h"

namespace host {
namespace {

namespace fs = std::filesystem;

TEST(CheckDef, ReportsEachKeyAndWarnsWhereTheFileIsNotWhatItSeems) {
    const fs::path dir = fs::temp_directory_path() / ("zqcalc-check-test-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const struct {
        const char* name;
        std::string text;  // empty: the shipped file itself
        int status;
        std::vector<std::string> said;
    } cases[] = {
        {"zqcalc.def", "", 0,
         {"\u7a0e\u8fbc  E*(100+T)/100", "example: 1000 \u2192 1030 at 3 %", "CE  Backspace", "\uff1d  Enter", "No warnings."}},
        {"zqcalc.def", "zqcalc_F10 Half E/2\r\n", 1,
         {"F10  Half  E/2", "1000 \u2192 500", "F1 is read from line 1, the line of F10",
          "F2, F3, F4, F5, F6, F7, F8, F9 blank: this file takes the place of the shipped zqcalc.def"}},
        {"zqcalc.def", "zqcalc_F1 Halve E/2\n", 1, {"the label is longer than 4 bytes", "shows \u201cHalv\u201d and runs \u201c E/2\u201d"}},
        {"zqcalc.def", "zqcalc_F1 BAD  E*/2\n", 1, {"F1 (line 1): the formula \u201cE*/2\u201d cannot be read"}},
        {"zqcalc.def", "zqcalc_F1 \xf0\x9f\x98\x80 E\n", 1, {"line 1: the character \U0001F600 has no Shift-JIS form"}},
        // The shared file: the shipped zqcalc.def is still read behind it.
        {"ZQ.def", "zqcalc_F3 Half E/2\n", 0, {"read as ZQ.def", "F1   \u7a0e\u8fbc", "F3   Half  E/2", "No warnings."}},
    };
    for (const auto& c : cases) {
        fs::path file = fs::path(ZQ_BINARY).parent_path() / "zqcalc.def";
        if (!c.text.empty()) {
            fs::create_directories(dir / "case");
            file = dir / "case" / c.name;
            std::ofstream(file, std::ios::binary) << c.text;
        }
        const auto r = testing::run_executable(ZQ_BINARY, {"--check-def", file.string()}, {"PATH=/usr/bin:/bin"});
        EXPECT_EQ(r.status, c.status) << c.text << r.out << r.err;
        for (const auto& s : c.said) EXPECT_NE(r.out.find(s), std::string::npos) << c.text << "\nwants: " << s << "\n" << r.out;
        fs::remove_all(dir / "case");
    }
    const auto missing = testing::run_executable(ZQ_BINARY, {"--check-def", (dir / "none.def").string()}, {});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot read"), std::string::npos) << missing.err;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace host
