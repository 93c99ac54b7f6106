// Frame start: initial values, options, the start-up, definition and
// temporary directories.
#include <string>
#include <vector>

#include "frame_fixture.h"

namespace frame_test {
namespace {

// Runs the frame's start-up routines on a fresh machine and compares the global names and settings
// they leave behind. For the directories, a program path and environment go in, ZQa_iniz sets the
// start values, and the boot, definition and temporary directories are worked out in that order;
// the temporary one falls back on the boot directory. The option and start value tests call
// ZQa_iniz on used settings and look at ZQd_sys directly.
struct DirCase {
    const char* what;
    std::string program;
    std::vector<std::string> env;
    const char* boot_dir;
    const char* add_name;
    const char* def_dir;
    const char* def_name;
    const char* tmp_dir;
};

// The same text becomes the end of the test's name, so it must be unique and hold only letters,
// digits and underscores.
void PrintTo(const DirCase& c, std::ostream* os) { *os << c.what; }

class Directories : public FrameTest, public ::testing::WithParamInterface<DirCase> {};

TEST_P(Directories, FollowProgramPathAndVariables)
{
    const DirCase& c = GetParam();
    start(c.env, c.program);
    ZQa_iniz();
    ZQa_get_boot_dir();
    ZQa_get_def_dir();
    ZQa_get_tmp_dir();
    EXPECT_STREQ(ZQd_boot_dir, c.boot_dir);
    EXPECT_STREQ(ZQd_add_name, c.add_name);
    EXPECT_STREQ(ZQd_def_dir, c.def_dir);
    EXPECT_STREQ(ZQd_def_name, c.def_name);
    EXPECT_STREQ(ZQd_tmp_dir, c.tmp_dir);
}

const std::string kCalc = "A:\\TOOLS\\CALC.EXE";
// The cases keep a bare pointer into this string, which stays valid because the string lives for
// the whole run.
const std::string kLong60 = "D:\\" + std::string(56, 'X') + "\\";  // 60 characters
// One character over the limit, so the value is refused whole, not cut, and the next variable is
// tried: with ZQDEF and TMP too long, TEMP supplies C:\T3\.
const std::string kLong61 = "D:\\" + std::string(57, 'X') + "\\";  // 61 characters

INSTANTIATE_TEST_SUITE_P(
    Frame, Directories,
    ::testing::Values(
        DirCase{"plain", kCalc, {}, "A:\\TOOLS\\", "CALC.def", "", "ZQ.def", "A:\\TOOLS\\"},
        DirCase{"zqdef_dir", kCalc, {"ZQDEF=D:\\CONF"}, "A:\\TOOLS\\", "CALC.def", "D:\\CONF\\", "ZQ.def", "A:\\TOOLS\\"},
        DirCase{"zqdef_file", kCalc, {"ZQDEF=D:\\CONF\\MY.DEF"}, "A:\\TOOLS\\", "CALC.def", "D:\\CONF\\", "MY.DEF", "A:\\TOOLS\\"},
        DirCase{"zqdef_bare_file", kCalc, {"ZQDEF=MY.DEF"}, "A:\\TOOLS\\", "CALC.def", "A:\\", "MY.DEF", "A:\\TOOLS\\"},
        DirCase{"zqdef_relative", kCalc, {"ZQDEF=CONF"}, "A:\\TOOLS\\", "CALC.def", "A:\\CONF\\", "ZQ.def", "A:\\TOOLS\\"},
        DirCase{"zqdef_dotted_dir", kCalc, {"ZQDEF=C:\\CONF.D\\"}, "A:\\TOOLS\\", "CALC.def", "C:\\CONF.D\\", "", "A:\\TOOLS\\"},
        DirCase{"tmp_blanks", kCalc, {"TMP=C:\\TMP  "}, "A:\\TOOLS\\", "CALC.def", "", "ZQ.def", "C:\\TMP\\"},
        DirCase{"zq_tmp_first", kCalc, {"TEMP=C:\\T3", "TMP=C:\\T2", "ZQ_TMP=T1\\"}, "A:\\TOOLS\\", "CALC.def", "", "ZQ.def", "A:\\T1\\"},
        DirCase{"temp_last", kCalc, {"TEMP=C:\\T3"}, "A:\\TOOLS\\", "CALC.def", "", "ZQ.def", "C:\\T3\\"},
        DirCase{"tmp_empty_value", kCalc, {"TMP="}, "A:\\TOOLS\\", "CALC.def", "", "ZQ.def", "A:\\"},
        DirCase{"no_backslash", "CALC.EXE", {"ZQDEF=CONF", "TMP=X"}, "", "", "CONF\\", "ZQ.def", "X\\"},
        DirCase{"name_without_dot", "A:\\CALC", {}, "A:\\", "CALC.def", "", "ZQ.def", "A:\\"},
        DirCase{"dir_of_60", kCalc, {"ZQDEF=" + kLong60}, "A:\\TOOLS\\", "CALC.def", kLong60.c_str(), "ZQ.def", "A:\\TOOLS\\"},
        DirCase{"dir_of_61_refused", kCalc, {"ZQDEF=" + kLong61, "TMP=" + kLong61, "TEMP=C:\\T3"}, "A:\\TOOLS\\", "CALC.def", "", "ZQ.def", "C:\\T3\\"},
        DirCase{"file_in_dir_of_61_refused", kCalc, {"ZQDEF=" + kLong61 + "MY.DEF"}, "A:\\TOOLS\\", "CALC.def", "", "ZQ.def", "A:\\TOOLS\\"},
        DirCase{"name_of_12", kCalc, {"ZQDEF=D:\\ABCDEFGH.DEF"}, "A:\\TOOLS\\", "CALC.def", "D:\\", "ABCDEFGH.DEF", "A:\\TOOLS\\"},
        DirCase{"name_of_13_refused", kCalc, {"ZQDEF=D:\\ABCDEFGHI.DEF"}, "A:\\TOOLS\\", "CALC.def", "", "ZQ.def", "A:\\TOOLS\\"},
        DirCase{"own_name_too_long", "A:\\ABCDEFGHI.EXE", {}, "", "", "", "ZQ.def", ""}),
    [](const ::testing::TestParamInfo<DirCase>& i) { return std::string(i.param.what); });

TEST_F(FrameTest, ArgResultAndSettings)
{
    struct Case {
        std::vector<std::string> args;
        int result;
        int order, graphics, nt, addin;
    };
    // Either prefix and either letter case works. Reading stops at the first plain argument, so
    // FILE before /X gives 1 and no error. An unknown option gives -1, but those after it still
    // count: /D /X=20 /G sets both order 1 and graphics 10.
    const Case cases[] = {
        {{}, 0, 0, 1, 0, 0},
        {{"/G+", "/D"}, 0, 1, 11, 0, 0},
        {{"-g"}, 0, 0, 10, 0, 0},
        {{"/N", "/@"}, 0, 0, 1, 1, 1},
        {{"/D-", "/n-"}, 0, 0, 1, 0, 0},
        {{"/G", "/G+"}, 0, 0, 10, 0, 0},  // the leftmost option wins
        {{"/X", "FILE"}, -1, 0, 1, 0, 0},
        {{"FILE", "/X"}, 1, 0, 1, 0, 0},
        {{"/D", "/X=20", "/G"}, -1, 1, 10, 0, 0},
        {{"/"}, -1, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> store = {"CALC"};
        store.insert(store.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        // Pointers are taken only once store is complete, as a later insert could move the strings
        // and leave them dangling.
        for (std::string& s : store)
            argv.push_back(s.data());
        // Clears what the previous case set, so that each row starts from the defaults.
        ZQa_iniz();
        EXPECT_EQ(ZQa_arg(static_cast<int>(argv.size()), argv.data()), c.result) << ::testing::PrintToString(c.args);
        EXPECT_EQ(ZQd_sys[ZQS_FILE_ORDER], c.order) << ::testing::PrintToString(c.args);
        EXPECT_EQ(ZQd_sys[ZQS_GRAPHICS], c.graphics) << ::testing::PrintToString(c.args);
        EXPECT_EQ(ZQd_sys[ZQS_NT], c.nt) << ::testing::PrintToString(c.args);
        EXPECT_EQ(ZQd_sys[ZQS_ADDIN], c.addin) << ::testing::PrintToString(c.args);
    }
}

TEST_F(FrameTest, InizSetsStartValuesAndDate)
{
    m.clock().use_virtual(pc98::DateTime{1995, 2, 1, 9, 5, 3});
    // No expected value is 99, so an entry that ZQa_iniz skips shows up, even where 0 is expected.
    std::fill(std::begin(ZQd_sys), std::end(ZQd_sys), static_cast<signed char>(99));
    ZQa_cls_prg = [] { return 0; };
    ZQa_iniz();

    const std::pair<int, int> values[] = {
        {0, 0},  {1, 0},  {2, 1},  {3, 0},  {6, 0},  {7, 0},  {8, 0},  {9, 0},  {10, 0}, {19, 62}, {20, 2},
        {21, 73}, {22, 2}, {23, 0}, {24, 14}, {25, 1}, {26, 2}, {27, 3}, {28, 12}, {29, 13}, {60, 15},
        {30, 7}, {31, 0}, {32, 3}, {52, 7}, {53, 0}, {54, 7}, {55, 0}, {58, 0},  {59, 0},  {173, 0}, {399, 0},
    };
    for (auto [index, value] : values)
        EXPECT_EQ(ZQd_sys[index], value) << "index " << index;
    EXPECT_STREQ(ZQd_def_name, "ZQ.def");
    // The names lie inside the settings block, so their offsets are part of its layout: a write to
    // ZQd_sys[61] changes the first letter of the definition file's name.
    EXPECT_EQ(ZQd_def_name, reinterpret_cast<char*>(ZQd_sys) + 61);
    EXPECT_EQ(ZQd_saver, reinterpret_cast<char*>(ZQd_sys) + 131);
    EXPECT_STREQ(ZQd_add_name, "");
    EXPECT_STREQ(ZQd_editor, "");
    EXPECT_STREQ(ZQd_sysdate, "1995/02/01");
    EXPECT_EQ(ZQa_cls_prg, nullptr);
}

}  // namespace
}  // namespace frame_test
