// Window place, key bindings and formula keys from the command line and the
// program's own definition file.
#include "calc_fixture.h"

namespace calc_test {
namespace {

// Gives the window place that ZQcal_arg derives from the options alone. The arguments come by
// value because the program name is put in front of them, and argv is filled only after that
// insert: a pointer taken earlier could be left dangling when the vector moves its strings.
std::pair<int, int> place_from(std::vector<std::string> args)
{
    args.insert(args.begin(), "A:\\zqcalc");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    ZQcal_reset_state();
    // Neither 1 is the default, so an expected 17 or 6 can only come from ZQcal_arg having
    // assigned it.
    lx = 1;
    ly = 1;
    ZQcal_arg(static_cast<int>(argv.size()), argv.data());
    return {lx, ly};
}

TEST(Settings, WindowPlaceFromTheCommandLine)
{
    // X is accepted from 1 to 36 and Y from 1 to 9; anything else gives the default 17 or 6, not
    // the nearest bound. The number is cut to 16 bits before the range check: 65556 - 65536 = 20,
    // which passes. With "/X=99" on the left of "/X=5", the rejected 99 still displaces the 5, so
    // x is 17.
    const struct {
        std::vector<std::string> args;
        int x, y;
    } cases[] = {
        {{}, 17, 6},
        {{"/X=20"}, 20, 6},
        {{"/x20"}, 20, 6},
        {{"-X20"}, 20, 6},
        {{"/X=0"}, 17, 6},
        {{"/X=37"}, 17, 6},
        {{"/X=36"}, 36, 6},
        {{"/X=abc"}, 17, 6},
        {{"/X"}, 17, 6},
        {{"/Y=10"}, 17, 6},
        {{"/Y=9"}, 17, 9},
        {{"-y=1"}, 17, 1},
        {{"/X=20", "/X=30"}, 20, 6},  // the leftmost wins
        {{"/X=99", "/X=5"}, 17, 6},   // the leftmost, invalid, is examined last
        {{"/Z=5", "X=5", "/G+", "/", "-"}, 17, 6},
        {{"/X= 25"}, 25, 6},
        {{"/X=65556"}, 20, 6},  // 16-bit wrap-around
    };
    for (const auto& c : cases) {
        std::string what;
        for (const auto& a : c.args) what += a + " ";
        EXPECT_EQ(place_from(c.args), std::make_pair(c.x, c.y)) << what;
    }
}

TEST(Settings, DefinitionFilePlaceOverridesAValidOption)
{
    // A file value out of range, or missing, leaves the 20 from the option in force; it does not
    // go back to the default 17.
    const struct {
        const char* option;
        const char* line;
        int x;
    } cases[] = {
        {"/X=20", "zqcalc_X 25", 25},
        {"/X=20", "zqcalc_X 40", 20},
        {"/X=20", "zqcalc_X 0", 20},
        {"/X=20", "zqcalc_X", 20},
        {"/X=20", "X 30", 20},  // without the prefix the key is another program's
    };
    for (const auto& c : cases) {
        Rig r;
        // The Y line is valid in every case, so ly == 3 proves that the file was read even where
        // its X line is refused.
        r.def_file({c.line, "zqcalc_Y 3"});
        r.begin({c.option});
        EXPECT_EQ(lx, c.x) << c.line;
        EXPECT_EQ(ly, 3) << c.line;
    }
}

TEST(Settings, TaxRateAtStartFromEitherDefinitionFile)
{
    // Whole percent, read as the rate key reads an entry: digits before the
    // point, 16 bits, wrapping; an absent or empty setting leaves 3.
    const struct {
        const char* file;
        const char* line;
        int tax;
    } cases[] = {
        {"zqcalc.def", "zqcalc_TAX_RATE 10", 10},
        {"ZQ.def", "zqcalc_TAX_RATE 8", 8},
        {"zqcalc.def", "zqcalc_TAX_RATE 12.9", 12},
        {"zqcalc.def", "zqcalc_TAX_RATE -5", -5},
        {"zqcalc.def", "zqcalc_TAX_RATE 65546", 10},
        {"zqcalc.def", "zqcalc_TAX_RATE 40000", 40000 - 65536},
        {"zqcalc.def", "zqcalc_TAX_RATE 0", 0},
        {"zqcalc.def", "zqcalc_TAX_RATE", 3},
        {"zqcalc.def", "zqcalc_TAX 10", 3},
        {"zqcalc.def", "other_TAX_RATE 10", 3},
    };
    for (const auto& c : cases) {
        Rig r;
        // The stream is a temporary, closed at the end of this statement, so the whole file is on
        // disk before the run opens it. Its second line puts $X on F1, which brings the rate to
        // the display.
        std::ofstream(r.root / c.file, std::ios::binary) << c.line << "\r\nzqcalc_F1 RATE $X\r\n";
        EXPECT_EQ(r.run("F1"), 0) << c.line;
        EXPECT_EQ(r.front.snap.tax, c.tax) << c.file << ": " << c.line;
        EXPECT_EQ(r.front.snap.shown, std::to_string(c.tax) + ".") << c.file << ": " << c.line;
    }
}

TEST(Settings, KeyBindings)
{
    // In the rows that type 2 + 3, the display tells what the last key did: "5." means it acted as
    // equals, "0." that it cleared, and "3." that it matched nothing and left the second operand
    // standing.
    const struct {
        const char* line;
        const char* keys;
        const char* shown;
    } cases[] = {
        {"zqcalc_\x81\x81 A", "2 + 3 a", "5."},       // ＝ on A: the key a presses it
        {"zqcalc_\x81\x81 a", "2 + 3 a", "3."},       // a binding to a is never matched
        {"zqcalc_\x81\x81 RET", "2 + 3 RET", "5."},   // 25 wins over Re, which also has RETURN
        {"zqcalc_AC Q", "2 + 3 q", "0."},
        {"zqcalc_AC Q", "2 + 3 AC", "3."},            // HOME no longer clears
        {"zqcalc_\x81\x7b P", "2 p 3 =", "5."},       // ＋ on P
        {"zqcalc_\x82\x4f Z", "1 z z", "100."},       // ０ on Z
        {"zqcalc_\x81\x81 \x82\x60", "2 + 3 =", "3."},  // a kanji value: no key matches
        {"zqcalc_\x81\x81 ", "2 + 3 =", "3."},        // an empty value: no key matches
        {"zqcalc_\x81\x81 HOME", "2 + 3 AC", "0."},   // AC and = both on HOME: the lower index wins
        {"zqcalc_M+ TAB", "5 TAB 2 + RM =", "7."},
    };
    for (const auto& c : cases) {
        Rig r;
        r.def_file({c.line});
        EXPECT_EQ(r.run(c.keys), 0) << c.line;
        EXPECT_EQ(r.front.snap.shown, c.shown) << c.line << " / " << c.keys;
    }
}

TEST(Settings, KeyNames)
{
    // Only the exact upper-case names stand for special keys. Any other value binds its first
    // character, so "ret" gives 'r' and "RETURN" gives 'R'. That character is taken as signed:
    // 0x82 is 130, and 130 - 256 = -126.
    const struct {
        const char* value;
        int code;
    } cases[] = {
        {"RET", 0x000D},    {"TAB", 0x0009}, {"BS", 0x0008},   {"ROLLUP", 0x3600}, {"ROLLDOWN", 0x3700},
        {"INS", 0x3800},    {"DEL", 0x3900}, {"HOME", 0x3E00}, {"HELP", 0x3F00},   {"ret", 'r'},
        {"RETURN", 'R'},    {"+", '+'},      {"\x82\x60", -126},
    };
    for (const auto& c : cases) {
        Rig r;
        r.def_file({std::string("zqcalc_CE ") + c.value});
        r.begin();
        EXPECT_EQ(ZQck[12], c.code) << c.value;
    }
}

TEST(Settings, FormulaKeysFromTheFile)
{
    // After the key, four characters form the label, the fifth is skipped and the rest is the
    // formula. A key matches as a mere prefix, so for F1 the F10 line leaves "0 ABCD E*3": label
    // "0 AB", C skipped, formula "D E*3".
    Rig r;
    r.def_file({
        "; comments and other programs' keys are passed over",
        "other_F2 NOPE E",
        "zqcalc_F10 ABCD E*3",
        "zqcalc_F1 XYZW E*2",
        "zqcalc_F2 \x90\xc5\x8d\x9e E*(100+T)/100 ; price with tax",
        "zqcalc_F3\tTAB\t E*\t2",
        "zqcalc_F4 AB",
        "zqcalc_F5 " + std::string(100, '1'),
    });
    r.begin();
    // F1 takes the first line that begins with its key: the line of F10.
    EXPECT_STREQ(ZQcf[0], "0 AB");
    EXPECT_STREQ(ZQcp[0], "D E*3");
    EXPECT_STREQ(ZQcf[1], "\x90\xc5\x8d\x9e");
    EXPECT_STREQ(ZQcp[1], "E*(100+T)/100 ");  // ordinary value: trailing blanks stay
    // Without its tabs the value is "TAB E*2". The blank now falls into the label and the E into
    // the skipped fifth place, which leaves "*2" as the formula.
    EXPECT_STREQ(ZQcf[2], "TAB ");  // tabs removed
    EXPECT_STREQ(ZQcp[2], "*2");
    EXPECT_STREQ(ZQcf[3], "AB");
    EXPECT_STREQ(ZQcp[3], "");
    // Of the 100 ones, four go to the label and one is skipped; the remaining 95 are cut to 75.
    EXPECT_EQ(std::strlen(ZQcp[4]), 75u);
    EXPECT_STREQ(ZQcf[9], "ABCD");
    EXPECT_STREQ(ZQcp[9], "E*3");
    for (int i = 5; i < 9; i++) {
        EXPECT_STREQ(ZQcf[i], "") << i;
        EXPECT_STREQ(ZQcp[i], "") << i;
    }
}

TEST(Settings, ShippedDefinitionFile)
{
    const std::filesystem::path shipped = std::filesystem::path(ZQ_SOURCE_DIR) / "calculator" / "zqcalc.def";
    std::ifstream in(shipped, std::ios::binary);
    ASSERT_TRUE(in.good());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // CR LF lines only, and nothing but formula keys, the two key bindings
    // and comments.
    for (size_t i = 0; i < text.size(); i++)
        if (text[i] == '\n') {
            EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << i;
        }
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (line == "zqcalc_\x81\x81 RET" || line == "zqcalc_CE BS") continue;  // ＝ on RETURN, CE on BS
        EXPECT_EQ(line.rfind("zqcalc_F", 0), 0u) << line;
    }

    const struct {
        const char* keys;
        const char* shown;
        int tax;
    } cases[] = {
        {"2000 F1", "2060", 3},
        {"2060 F2", "2000", 3},
        {"2000 F3", "60", 3},
        {"8 F4", "8.", 8},
        {"F5", "3.", 3},
        {"9 F6", "3.", 3},
        {"50 F7", "0.5", 3},
        {"12 F8", "144", 3},
        {"4 F9", "0.25", 3},
        {"21 F10", "42", 3},
        // RETURN is "=", BS is CE; HELP (the key named CE here) no longer is.
        {"2 + 3 RET", "5.", 3},
        {"2 + 3 BS 4 RET", "6.", 3},
        {"2 + 3 CE 4 RET", "36.", 3},
    };
    for (const auto& c : cases) {
        Rig one;
        std::filesystem::copy_file(shipped, one.root / "zqcalc.def");
        EXPECT_EQ(one.run(c.keys), 0);
        EXPECT_EQ(one.front.snap.shown, c.shown) << c.keys;
        EXPECT_EQ(one.front.snap.tax, c.tax) << c.keys;
        EXPECT_EQ(one.front.snap.err, 0) << c.keys;
        for (int i = 0; i < 10; i++) EXPECT_EQ(std::strlen(ZQcf[i]), 4u) << i;
    }
}

TEST(Settings, CursorKeysMoveTheWindowWithinItsBounds)
{
    // Each press moves the window one cell from the start place, 17,6 by default. At the bounds 1
    // and 36 across, 1 and 9 down, a press changes nothing.
    const struct {
        std::vector<std::string> args;
        const char* keys;
        int x, y;
    } cases[] = {
        {{}, "RIGHT", 18, 6},
        {{}, "LEFT LEFT UP", 15, 5},
        {{}, "DOWN DOWN", 17, 8},
        {{"/X=1"}, "LEFT", 1, 6},
        {{"/X=36"}, "RIGHT", 36, 6},
        {{"/Y=1"}, "UP", 17, 1},
        {{"/Y=9"}, "DOWN", 17, 9},
    };
    for (const auto& c : cases) {
        Rig r;
        EXPECT_EQ(r.run(c.keys, c.args), 0);
        EXPECT_EQ(r.front.snap.lx, c.x) << c.keys;
        EXPECT_EQ(r.front.snap.ly, c.y) << c.keys;
        // The flag must be 1 again after a move, meaning that the background under the new place
        // has been saved.
        EXPECT_EQ(r.front.snap.dsw, 1) << c.keys;
    }
}

TEST(Settings, WindowStaysPutWithoutASavedBackground)
{
    Rig r;
    r.begin();
    // The limit is set after begin and before the draw, so that it is the saving of the background
    // that runs out of memory and leaves ZQcal_dsw at 0.
    r.m.dos().limit_free_memory(8);
    disp_ZQcal();
    ASSERT_EQ(ZQcal_dsw, 0);
    // AC comes last to give the wait a key it can return. The result 11 shows that RIGHT and DOWN
    // were both consumed inside the same call, without ending it and without moving lx or ly.
    for (std::uint16_t k : key_codes("RIGHT DOWN AC")) r.front.keys.push_back(k);
    r.m.set_host(&r.front);
    EXPECT_EQ(ZQcal_keyin(-1), 11);
    EXPECT_EQ(lx, 17);
    EXPECT_EQ(ly, 6);
}

}  // namespace
}  // namespace calc_test
