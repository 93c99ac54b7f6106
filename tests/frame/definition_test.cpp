// The definition files: search and load, lookups, numbers, switches and the
// frame's settings.
#include <string>
#include <vector>

#include "frame_fixture.h"

namespace frame_test {
namespace {

struct SearchCase {
    const char* what;
    std::vector<std::string> env;
    std::vector<std::pair<std::string, std::string>> files;  // DOS path, text
    int shared_state, own_state;
    const char* def_dir;
    const char* where;  // value of WHERE (shared file), "" when not loaded
    const char* own;    // value of OWN (own file)
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.what; }

class Search : public FrameTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(Search, FindsBothFiles)
{
    const SearchCase& c = GetParam();
    for (const auto& [path, text] : c.files)
        write(path, def_text({text}));
    std::filesystem::create_directories(host("D:\\CONF"));
    start(c.env);
    load();

    EXPECT_EQ(ZQd_sys[ZQS_DEF_STATE], c.shared_state);
    EXPECT_EQ(ZQd_sys[ZQS_ADD_STATE], c.own_state);
    EXPECT_STREQ(ZQd_def_dir, c.def_dir);
    char value[81];
    ZQa_get_def_strs("WHERE", value, 0);
    EXPECT_STREQ(value, c.where);
    ZQa_get_def_strs("OWN", value, 0);
    EXPECT_STREQ(value, c.own);
}

const std::string kLongDir = "D:\\" + std::string(60, 'L');  // 63 characters with the backslash

// 249 bytes of PATH entries that hold no file: what follows them from byte 249
// on is cut after its first 6 bytes.
const std::string kPathFiller = [] {
    std::string s;
    for (int i = 0; i < 4; i++) s += "B:\\" + std::string(57, 'F') + ";";
    return s + "B:\\X;";
}();

INSTANTIATE_TEST_SUITE_P(
    Frame, Search,
    ::testing::Values(
        SearchCase{"startup_dir", {}, {{"A:\\TOOLS\\ZQ.def", "WHERE boot"}, {"A:\\TOOLS\\CALC.def", "OWN boot"}}, 1, 1, "", "boot", "boot"},
        SearchCase{"zqdef_dir",
                   {"ZQDEF=D:\\CONF"},
                   {{"D:\\CONF\\ZQ.def", "WHERE conf"}, {"D:\\CONF\\CALC.def", "OWN conf"}, {"A:\\TOOLS\\ZQ.def", "WHERE boot"}, {"A:\\TOOLS\\CALC.def", "OWN boot"}},
                   2, 2, "D:\\CONF\\", "conf", "conf"},
        SearchCase{"zqdef_dir_lacks_files", {"ZQDEF=D:\\CONF"}, {{"A:\\TOOLS\\ZQ.def", "WHERE boot"}, {"A:\\TOOLS\\CALC.def", "OWN boot"}}, 1, 1, "D:\\CONF\\", "boot", "boot"},
        SearchCase{"zqdef_names_file", {"ZQDEF=D:\\CONF\\MY.DEF"}, {{"D:\\CONF\\MY.DEF", "WHERE mine"}, {"D:\\CONF\\ZQ.def", "WHERE conf"}}, 2, 0, "D:\\CONF\\", "mine", ""},
        SearchCase{"second_path_dir",
                   {"PATH=B:\\BIN;D:\\LIB"},
                   {{"D:\\LIB\\ZQ.def", "WHERE lib"}, {"D:\\LIB\\CALC.def", "OWN lib"}, {"A:\\TOOLS\\CALC.def", "OWN boot"}},
                   9, 2, "D:\\LIB\\", "lib", "lib"},
        SearchCase{"empty_path_entry", {"PATH=A:\\BIN;;B:\\CONF"}, {{"B:\\CONF\\ZQ.def", "WHERE conf"}, {"A:\\TOOLS\\CALC.def", "OWN boot"}}, 9, 1, "B:\\CONF\\", "conf", "boot"},
        SearchCase{"path_trailing_separators", {"PATH=;D:\\LIB\\;"}, {{"D:\\LIB\\ZQ.def", "WHERE lib"}}, 9, 0, "D:\\LIB\\", "lib", ""},
        SearchCase{"nowhere",
                   {"ZQDEF=D:\\CONF", "PATH=B:\\X;D:\\Y"},
                   {{"D:\\CONF\\CALC.def", "OWN conf"}, {"A:\\TOOLS\\CALC.def", "OWN boot"}},
                   0, 1, "", "", "boot"},
        SearchCase{"over_long_path_dir_passed_over",
                   {"PATH=" + kLongDir + ";B:\\CONF"},
                   {{kLongDir + "\\ZQ.def", "WHERE long"}, {"B:\\CONF\\ZQ.def", "WHERE conf"}},
                   9, 0, "B:\\CONF\\", "conf", ""},
        SearchCase{"no_path", {}, {{"A:\\TOOLS\\CALC.def", "OWN boot"}}, 0, 1, "", "", "boot"},
        // a PATH beyond 255 bytes: the entry the cut splits is not searched under its cut name
        SearchCase{"path_cut_splits_entry", {"PATH=" + kPathFiller + "D:\\LIBX2"}, {{"D:\\LIB\\ZQ.def", "WHERE lib"}}, 0, 0, "", "", ""},
        SearchCase{"path_cut_at_entry_end_drops_it_too", {"PATH=" + kPathFiller + "D:\\LIB;D:\\X"}, {{"D:\\LIB\\ZQ.def", "WHERE lib"}}, 0, 0, "", "", ""},
        SearchCase{"path_cut_after_separator", {"PATH=" + kPathFiller.substr(1) + "D:\\LIB;D:\\X"}, {{"D:\\LIB\\ZQ.def", "WHERE lib"}}, 9, 0, "D:\\LIB\\", "lib", ""},
        SearchCase{"path_of_255_bytes_whole", {"PATH=" + kPathFiller + "D:\\LIB"}, {{"D:\\LIB\\ZQ.def", "WHERE lib"}}, 9, 0, "D:\\LIB\\", "lib", ""}),
    [](const ::testing::TestParamInfo<SearchCase>& i) { return std::string(i.param.what); });

TEST_F(FrameTest, FrameKeysFillTheSettingsTable)
{
    write("A:\\TOOLS\\ZQ.def",
          def_text({"; the suite's settings",
                    "TITLE_COLOR 5+",
                    "LINE_COLOR",
                    "BACK_COLOR_R\t12",
                    "BACK_COLOR_G=5",
                    "BACK_COLOR_B3",
                    "SAVER_TIME 10 ; ten minutes",
                    "HIDDEN_COLOR C",
                    "SYSTEM_COLOR 1A",
                    "R_ONLY_COLOR -3",
                    "DIR_COLOR 200",
                    "  \tINFO_COLOR 9",
                    "VOL_COLOR 1",
                    "VOL_COLOR 2",
                    "TOKEI_COLOR 3",
                    "ZQ_EDITOR   C:\\BIN\\EDITOR.EXE /A /B /C /D /E /F /G",
                    "PRINTER_DEF PRINTERNAME.DEF",
                    "mid line TITLE_COLOR 1"}));
    start({});
    load();

    const std::pair<int, int> values[] = {
        {33, 15}, {37, 0}, {34, 12}, {35, 0}, {36, 3}, {23, 10}, {39, 12}, {40, 11}, {41, 0}, {38, -56}, {44, 9},
        {43, 1}, {54, 3}, {52, 3},  // DATE_COLOR follows TOKEI_COLOR
        {42, 7}, {45, 5}, {46, 5}, {47, 7}, {48, 2}, {49, 4}, {50, 7}, {51, 6},  // defaults
        {59, 1},  // no SAVER_PRO: the program's own saver
        {3, 0},  {4, 0}, {5, 0}, {0, 0}, {56, 0}, {2, 1},
    };
    for (auto [index, value] : values)
        EXPECT_EQ(ZQd_sys[index], value) << "index " << index;
    EXPECT_STREQ(ZQd_editor, "C:\\BIN\\EDITOR.EXE /A /B /C /D ");
    EXPECT_STREQ(ZQd_pr_def_name, "PRINTERNAME.");
    EXPECT_STREQ(ZQd_saver, "");
}

TEST_F(FrameTest, SaverProAndDateColour)
{
    write("A:\\TOOLS\\ZQ.def", def_text({"SAVER_PRO  STARS.EXE -fast ; the saver", "DATE_COLOR 4", "TOKEI_COLOR 6", "SAVER_TIME 300"}));
    start({});
    load();
    EXPECT_EQ(ZQd_sys[ZQS_SAVER_KIND], 0);
    EXPECT_STREQ(ZQd_saver, "STARS.EXE -fast ");
    EXPECT_EQ(ZQd_sys[ZQS_DATE_COLOR], 4);
    EXPECT_EQ(ZQd_sys[ZQS_TOKEI_COLOR], 6);
    EXPECT_EQ(ZQd_sys[ZQS_SAVER_TIME], 300 - 256);  // the low byte of a number beyond 127
}

TEST_F(FrameTest, EveryLineEndGivesNumbersAndSwitches)
{
    const char* const line_ends[] = {"\r\n", "\n", "\r"};
    for (const char* eol : line_ends) {
        ZQa_free_def();
        write("A:\\TOOLS\\ZQ.def", def_text({"SAVER_TIME 5", "B+", "TITLE_COLOR 3", "G-"}, eol));
        start({});
        load();
        const std::string what = eol[0] == '\n' ? "LF" : eol[1] ? "CR LF" : "CR";
        EXPECT_EQ(ZQd_sys[ZQS_SAVER_TIME], 5) << what;
        EXPECT_EQ(ZQd_sys[ZQS_KEY_CLICK], 1) << what;
        EXPECT_EQ(ZQd_sys[ZQS_TITLE_COLOR], 3) << what;
        EXPECT_EQ(ZQd_sys[ZQS_GRAPHICS], 0) << what;
    }
}

TEST_F(FrameTest, SwitchesAcrossBothFiles)
{
    struct Case {
        std::vector<std::string> shared, own;
        const char* option;
        int click;
    };
    const Case cases[] = {
        {{"B+", "B-"}, {}, "", 1},
        {{"B-", "B+"}, {}, "", 1},  // the "on" key wins within a file
        {{"B-"}, {"B+"}, "", 0},    // the shared file wins
        {{}, {"B+"}, "", 1},
        {{}, {"B-"}, "", 0},
        {{}, {}, "", 0},
        {{"B-"}, {"B+"}, "/D", 0},  // own file first: "on" found there, "off" only in the shared file
        {{"B+"}, {"B-"}, "/D", 1},
        {{"DF+", "B-"}, {"B+"}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.shared) + " / " + ::testing::PrintToString(c.own) + " " + c.option);
        write("A:\\TOOLS\\ZQ.def", def_text(c.shared));
        write("A:\\TOOLS\\CALC.def", def_text(c.own));
        start({});
        std::string a0 = "CALC", a1 = c.option;
        char* argv[] = {a0.data(), a1.data()};
        ZQa_iniz();
        ZQa_arg(a1.empty() ? 1 : 2, argv);
        ZQa_get_boot_dir();
        ZQa_get_def_dir();
        ZQa_get_tmp_dir();
        ZQa_get_def();
        EXPECT_EQ(ZQd_sys[ZQS_KEY_CLICK], c.click);
        ZQa_free_def();
    }
}

TEST_F(FrameTest, FileOrderAndGraphicsSettings)
{
    struct Case {
        std::vector<std::string> shared, own;
        std::vector<std::string> args;
        int title, order, graphics, nt;
    };
    const Case cases[] = {
        {{"TITLE_COLOR 1"}, {"TITLE_COLOR 2"}, {}, 1, 0, 1, 0},
        {{"TITLE_COLOR 1"}, {"TITLE_COLOR 2"}, {"/D"}, 2, 1, 1, 0},
        {{"TITLE_COLOR 1", "DF+"}, {"TITLE_COLOR 2"}, {}, 2, 1, 1, 0},
        {{"TITLE_COLOR 1", "DF+"}, {"TITLE_COLOR 2"}, {"/D-"}, 2, 1, 1, 0},  // D- leaves it to the files
        {{"G-"}, {}, {}, 5, 0, 0, 0},
        {{"G+", "G-"}, {}, {}, 5, 0, 0, 0},  // "G-" is the "on" key of the switch
        {{"G-"}, {}, {"/G+"}, 5, 0, 1, 0},
        {{}, {}, {"/G"}, 5, 0, 0, 0},
        {{"NT+"}, {}, {}, 5, 0, 1, 1},
        {{"NT-"}, {}, {"/N"}, 5, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.shared) + " / " + ::testing::PrintToString(c.own) + " " +
                     ::testing::PrintToString(c.args));
        write("A:\\TOOLS\\ZQ.def", def_text(c.shared));
        write("A:\\TOOLS\\CALC.def", def_text(c.own));
        start({});
        std::vector<std::string> store = {"CALC"};
        store.insert(store.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& s : store)
            argv.push_back(s.data());
        ZQa_iniz();
        ZQa_arg(static_cast<int>(argv.size()), argv.data());
        ZQa_get_boot_dir();
        ZQa_get_def_dir();
        ZQa_get_tmp_dir();
        ZQa_get_def();
        EXPECT_EQ(ZQd_sys[ZQS_TITLE_COLOR], c.title);
        EXPECT_EQ(ZQd_sys[ZQS_FILE_ORDER], c.order);
        EXPECT_EQ(ZQd_sys[ZQS_GRAPHICS], c.graphics);
        EXPECT_EQ(ZQd_sys[ZQS_NT], c.nt);
        ZQa_free_def();
    }
}

TEST_F(FrameTest, LookupsValuesAndPrefix)
{
    std::string hundred(100, 'x');
    write("A:\\TOOLS\\ZQ.def", def_text({"LONG " + hundred, "RAW\t a\tb ; c", "F10 ten", "F1 one", "CALC_F1 own one",
                                         "CALC_" + std::string(55, 'K') + " fits", "CALC_" + std::string(56, 'K') + " too long"}));
    write("A:\\TOOLS\\CALC.def", def_text({"ONLY_OWN 7"}));
    start({});
    load();

    char value[81];
    EXPECT_EQ(ZQa_get_def_strs("LONG", value, 0), 1);
    EXPECT_EQ(std::string(value), hundred.substr(0, 80));
    EXPECT_EQ(ZQa_get_def_strs("RAW", value, 0), 1);
    EXPECT_STREQ(value, "ab ");
    EXPECT_EQ(ZQa_get_def_strs("RAW", value, 1), 1);
    EXPECT_STREQ(value, "a\tb ; c");
    EXPECT_EQ(ZQa_get_def_strs("F1", value, 0), 1);
    EXPECT_STREQ(value, "0 ten");  // the key need only begin the line
    EXPECT_EQ(ZQa_get_def_strs("ONLY_OWN", value, 0), 2);
    EXPECT_STREQ(value, "7");
    EXPECT_EQ(ZQa_get_def_strs("MISSING", value, 0), 0);
    EXPECT_STREQ(value, "");
    EXPECT_EQ(ZQa_get_def_values("MISSING", -4), -4);
    EXPECT_EQ(ZQa_get_def_values("ONLY_OWN", -4), 7);

    ZQd_sys[ZQS_KEY_PREFIX] = 1;  // keys as CALC_<key>
    EXPECT_EQ(ZQa_get_def_strs("F1", value, 0), 1);
    EXPECT_STREQ(value, "own one");
    EXPECT_EQ(ZQa_get_def_strs(std::string(55, 'K').c_str(), value, 0), 1);
    EXPECT_STREQ(value, "fits");
    EXPECT_EQ(ZQa_get_def_strs(std::string(56, 'K').c_str(), value, 0), 0);  // built key beyond 60
    EXPECT_EQ(ZQa_get_def_strs("ONLY_OWN", value, 0), 0);
}

TEST_F(FrameTest, NumberForms)
{
    struct Case {
        const char* value;
        int number;
    };
    const Case cases[] = {
        {"7", 7}, {"12", 12}, {"C", 12}, {"5+", 15}, {"1A", 11}, {"-3", 0}, {"", 0}, {"x5", 0},
        {"12 34", 12}, {"F", 15}, {"G", 0}, {"+", 10}, {"2A3", 12},
        {"99999999999999999999", -1},  // wraps as a 16-bit number would
    };
    std::vector<std::string> lines;
    for (int i = 0; i < static_cast<int>(std::size(cases)); i++)
        lines.push_back("N" + std::to_string(i) + "_ " + cases[i].value);
    write("A:\\TOOLS\\ZQ.def", def_text(lines));
    start({});
    load();
    for (int i = 0; i < static_cast<int>(std::size(cases)); i++)
        EXPECT_EQ(ZQa_get_def_values(("N" + std::to_string(i) + "_").c_str(), 9), cases[i].number) << cases[i].value;
}

TEST_F(FrameTest, FreeDefReleasesOnceAndLookupsFallBack)
{
    write("A:\\TOOLS\\ZQ.def", def_text({"TITLE_COLOR 3", "B+"}));
    write("A:\\TOOLS\\CALC.def", def_text({"OWN 4"}));
    start({});
    const auto before = m.dos().memory_blocks();
    load();
    EXPECT_NE(ZQd_def_buf, 0u);
    EXPECT_NE(ZQd_add_buf, 0u);

    ZQa_free_def();
    EXPECT_EQ(ZQd_def_buf, 0u);
    EXPECT_EQ(ZQd_add_buf, 0u);
    EXPECT_EQ(ZQd_sys[ZQS_DEF_STATE], 0);
    EXPECT_EQ(ZQd_sys[ZQS_ADD_STATE], 0);
    for (const char* key : {"TITLE_COLOR", "OWN", "B+"})
        EXPECT_EQ(ZQa_get_def_values(key, 9), 9) << key;
    EXPECT_EQ(ZQa_get_def_status("B+", "B-"), 0);
    ZQa_free_def();  // nothing left to release
    EXPECT_EQ(m.dos().memory_blocks().size(), before.size());
}

TEST_F(FrameTest, NoMemoryMeansNoFileAndNoKeys)
{
    write("A:\\TOOLS\\ZQ.def", def_text({"TITLE_COLOR 3", "SAVER_TIME 5"}));
    write("A:\\TOOLS\\CALC.def", def_text({"OWN 4"}));
    struct Case {
        unsigned paragraphs;
        bool shared_loaded;
    };
    for (Case c : {Case{100, false}, Case{3000, true}}) {
        SCOPED_TRACE(c.paragraphs);
        start({});
        m.dos().limit_free_memory(static_cast<std::uint16_t>(c.paragraphs));
        std::string a0 = "CALC", a1 = "/G";
        char* argv[] = {a0.data(), a1.data()};
        ZQa_iniz();
        ZQa_arg(2, argv);
        ZQa_get_boot_dir();
        ZQa_get_def_dir();
        ZQa_get_tmp_dir();
        ZQa_get_def();
        EXPECT_EQ(ZQd_sys[ZQS_DEF_STATE], c.shared_loaded ? 1 : 0);
        EXPECT_EQ(ZQd_sys[ZQS_ADD_STATE], 0);
        EXPECT_EQ(ZQd_add_buf, 0u);
        EXPECT_EQ(ZQd_sys[ZQS_TITLE_COLOR], 0);  // no key looked up
        EXPECT_EQ(ZQd_sys[ZQS_SAVER_TIME], 0);
        EXPECT_EQ(ZQd_sys[ZQS_SAVER_KIND], 0);
        EXPECT_EQ(ZQd_sys[ZQS_GRAPHICS], 10);  // the G option is not adjusted
        ZQa_free_def();
    }
}

TEST_F(FrameTest, FileIsReadOnlyTo32768Bytes)
{
    std::string text = def_text({"EARLY 1"});
    text += std::string(32768 - text.size() - 4, ';') + "\r\nLATE 2\r\n";
    write("A:\\TOOLS\\ZQ.def", text);
    start({});
    load();
    EXPECT_EQ(ZQa_get_def_values("EARLY", 0), 1);
    EXPECT_EQ(ZQa_get_def_values("LATE", 0), 0);
}

}  // namespace
}  // namespace frame_test
