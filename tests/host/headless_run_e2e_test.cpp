// Runs the built program headless and checks the calculator's state line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "run_binary.h"

namespace host {
namespace {

using testing::run_zqcalc;

// The value of `key` in a state line, as written: texts keep their quotes.
std::string field(const std::string& line, const std::string& key) {
    // The tag takes in both quotes, the colon and the space, so a key matches whole: "display"
    // does not find "display_mode", and "x" does not match inside a longer name.
    const std::string tag = "\"" + key + "\": ";
    const std::size_t at = line.find(tag);
    // No value in a state line is written like this, so a missing key fails the comparison and the
    // failure message says why.
    if (at == std::string::npos) return "<missing>";
    const std::size_t start = at + tag.size();
    std::size_t end = start;
    // The search for the closing quote starts one past the opening one, which would otherwise be
    // found at once. A display of 5. comes back as four characters, quotes included, so expected
    // texts carry their quotes too.
    if (line[start] == '"') {
        end = line.find('"', start + 1) + 1;
    } else {
        // A number has no closing mark of its own. It ends at the comma before the next key or,
        // for the last key of the line, at the brace.
        end = line.find_first_of(",}", start);
    }
    return line.substr(start, end - start);
}

// One run of the program and what to look for in its state line. Keys left out of expect are not
// compared, so a case names just the fields it is about.
struct Case {
    std::vector<std::string> args;  // program arguments before the host options
    const char* keys;
    std::map<std::string, std::string> expect;  // field -> value as written
};

// Every run traces what the machine leaves unanswered; a test fails on any.
constexpr const char* kTrace = "ZQ_TRACE=ports,int";
// The run's standard error carries this prefix when the trace asked for by kTrace has something to
// report, so finding it anywhere means a gap.
bool traced_gap(const std::string& err) { return err.find("zq-trace:") != std::string::npos; }

// Starts a new process for each case, so memory, tax rate and window position never carry over
// from one case to the next. The environment is taken by value because the trace setting is added
// to it.
void check(const std::vector<Case>& cases, std::vector<std::string> env = {"PATH=/usr/bin:/bin"}) {
    env.push_back(kTrace);
    for (const auto& c : cases) {
        // The case's own arguments go in after the host options. This matters for {"--",
        // "--keys"}: anything placed behind the "--" would no longer be read as a host option.
        std::vector<std::string> args{"--headless", "--print-state", "--keys", c.keys};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = run_zqcalc(args, env);
        // A failed ASSERT returns from this function, so the remaining cases of the list are not
        // run, while a failed EXPECT further down lets them go on.
        ASSERT_EQ(r.status, 0) << c.keys << "\n" << r.err;
        EXPECT_FALSE(traced_gap(r.err)) << c.keys << "\n" << r.err;
        // The state line must be all there is on standard output. field() searches the whole text,
        // so a second line holding the same key could otherwise answer for the first.
        ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << c.keys << ": " << r.out;
        for (const auto& [key, value] : c.expect) {
            EXPECT_EQ(field(r.out, key), value) << "keys " << c.keys << ", " << key << "\n" << r.out;
        }
    }
}

// The other tests look fields up by name and would not notice a changed order or spacing, so this
// one compares the whole line. The numbers of the calculator are quoted texts with their point
// ("5."), while value is the bare number 5. The window position 17, 6 is the default that the
// position tests start from.
TEST(EndToEnd, StateLineHasEveryKeyInOrder) {
    const auto r = run_zqcalc({"--headless", "--keys", "2+3=", "--print-state"}, {"PATH=/usr/bin:/bin", kTrace});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(traced_gap(r.err)) << r.err;
    EXPECT_EQ(r.out,
              "{\"display\": \"5.\", \"entry\": \"3.\", \"accumulator\": \"5.\", \"saved\": \"3.\", \"memory\": \"0.\", "
              "\"tax\": 3, \"operation\": 25, \"display_mode\": 1, \"error\": 0, \"x\": 17, \"y\": 6, \"value\": 5}\n");
}

// A repeated "=" applies the last operation again with a kept constant. For + it is the second
// operand: 2+3= is 5, then 8, then 11. For * it is the first: 2*3= is 6, then 12, then 24. A new
// number before "=" uses the same constant: 10-4=7= is 7-4, 9/3=12= is 12/3, and 2*3=5= is 2*5.
TEST(EndToEnd, ChainArithmeticAndRepeatedEquals) {
    // Operators work from left to right without precedence, so 2+3*4 is 5*4. A second operator in
    // a row replaces the first: 2+*3 is 2*3. {BS} drops the number being typed, so 5+3{BS}4 is
    // 5+4. A typed 0 between operators counts as no operand: 5*0*3 gives 15.
    check({
        {{}, "2+3=", {{"display", "\"5.\""}}},
        {{}, "2+3==", {{"display", "\"8.\""}}},
        {{}, "2+3===", {{"display", "\"11.\""}}},
        {{}, "2*3=", {{"display", "\"6.\""}}},
        {{}, "2*3==", {{"display", "\"12.\""}}},
        {{}, "2*3===", {{"display", "\"24.\""}}},
        {{}, "2*3=5=", {{"display", "\"10.\""}}},
        {{}, "2+3=5=", {{"display", "\"8.\""}}},
        {{}, "10-4=7=", {{"display", "\"3.\""}}},
        {{}, "9/3=12=", {{"display", "\"4.\""}}},
        {{}, "2+3*4=", {{"display", "\"20.\""}}},
        {{}, "2+*3=", {{"display", "\"6.\""}}},
        {{}, "5+3{BS}4=", {{"display", "\"9.\""}}},
        {{}, "5+*", {{"display", "\"5.\""}, {"operation", "23"}}},
        {{}, "5+*2=", {{"display", "\"10.\""}}},
        {{}, "5*0*3=", {{"display", "\"15.\""}}},
        {{}, "5+3{RET}", {{"display", "\"8.\""}, {"operation", "25"}}},
    });
}

// Results are held to ten digits: 2/3 is rounded up in its last place, and 9999999999+1 needs an
// eleventh digit and sets the error. "~" is the square root and first finishes a pending sum: 2+9~
// is the root of 11, 3.31662479 once its trailing zero is dropped. Dividing by zero leaves the 5
// on display.
TEST(EndToEnd, ArithmeticResults) {
    check({
        {{}, "5/0=", {{"display", "\"5.\""}}},
        {{}, "5/0.0=", {{"display", "\"5.\""}}},
        {{}, "1/3=", {{"display", "\"0.3333333333\""}}},
        {{}, "2/3=", {{"display", "\"0.6666666667\""}}},
        {{}, "10/4=", {{"display", "\"2.5\""}}},
        {{}, "3-5=", {{"display", "\"-2.\""}}},
        {{}, "5-5=", {{"display", "\"0.\""}}},
        {{}, "0.001/3=", {{"display", "\"0.0003333333\""}, {"error", "0"}}},
        {{}, "0.0001/3=", {{"error", "1"}}},
        {{}, "9999999999+1=", {{"error", "1"}}},
        {{}, "9~", {{"display", "\"3.\""}}},
        {{}, "2+9~", {{"display", "\"3.31662479\""}}},
        {{}, "2~", {{"display", "\"1.414213562\""}}},
        {{}, "16~", {{"display", "\"4.\""}}},
    });
}

// While the error is set, numbers are still taken in (entry becomes 3) but "=" does not lift it.
// {HOME} and {BS} do, and after {BS} the calculation starts afresh, since 4+1= gives 5. {ESC}
// leaves the error standing.
TEST(EndToEnd, ErrorStateLocksUntilClear) {
    check({
        {{}, "9999999999*9999999999=", {{"error", "1"}}},
        {{}, "9999999999*9999999999=12+3=", {{"error", "1"}, {"entry", "\"3.\""}}},
        {{}, "9999999999*9999999999={HOME}", {{"error", "0"}, {"display", "\"0.\""}}},
        {{}, "9999999999*9999999999={BS}4+1=", {{"error", "0"}, {"display", "\"5.\""}}},
        {{}, "9999999999*9999999999={ESC}", {{"error", "1"}}},
    });
}

// An entry holds ten digits and further ones are dropped. The zero before the point counts as one
// of them, so .1234567891 keeps nine decimals, where the result of 1/3 shows ten. "%" throws the
// entry away: after 12%3 the accumulator is 0, not 12.
TEST(EndToEnd, TypingNumbers) {
    check({
        {{}, "12345678901", {{"display", "\"1234567890.\""}}},
        {{}, "12345678901.5", {{"display", "\"1234567890.\""}}},
        {{}, ".1234567891", {{"display", "\"0.123456789\""}}},
        {{}, "007", {{"display", "\"7.\""}}},
        {{}, "12%3", {{"display", "\"3.\""}, {"accumulator", "\"0.\""}}},
    });
}

// {ROLLUP} adds the number shown to memory and {ROLLDOWN} subtracts it: 5 and 3 make 8, 7 and 2
// leave 5. Either ends the number, so the 3 typed next is not 53. {DEL} and {HOME} both empty the
// memory. {INS} recalls it as the entry; after a finished sum the display still shows the result.
TEST(EndToEnd, MemoryKeys) {
    check({
        {{}, "5{ROLLUP}3{ROLLUP}", {{"memory", "\"8.\""}, {"display", "\"3.\""}}},
        {{}, "5{ROLLUP}3{ROLLUP}{HOME}", {{"memory", "\"0.\""}}},
        {{}, "7{ROLLUP}2{ROLLDOWN}", {{"memory", "\"5.\""}}},
        {{}, "7{ROLLUP}{DEL}", {{"memory", "\"0.\""}}},
        {{}, "4{ROLLUP}2+3={INS}", {{"display", "\"5.\""}, {"entry", "\"4.\""}}},
        {{}, "4{ROLLUP}2+{INS}=", {{"display", "\"6.\""}}},
    });
}

// The formula keys of the definition file shipped beside the program:
// F1 E*(100+T)/100, F3 E*T/100, F4 $T, F5 $X, F6 ~, F10 E*2.
TEST(EndToEnd, FormulaKeysOfTheShippedDefinitions) {
    // Each run starts at a tax rate of 3, hence 2000*103/100 = 2060, and 2160 once 8{F4} has set
    // it to 8. {F4} sets the rate from a number just being typed; after "=" or an operator it
    // recalls the rate instead. 2+7{F10}= gives 21, which is 7*2+7 and not 2+14. Formula results
    // are shown without a trailing point.
    check({
        {{}, "2000{F1}", {{"display", "\"2060\""}}},
        {{}, "2000{F3}", {{"display", "\"60\""}}},
        {{}, "5{F4}", {{"tax", "5"}, {"display", "\"5.\""}}},
        {{}, "5={F4}", {{"tax", "3"}, {"display", "\"3.\""}}},
        {{}, "{F5}", {{"display", "\"3.\""}}},
        {{}, "100+{F4}", {{"display", "\"3.\""}, {"operation", "0"}}},
        {{}, "9{F6}", {{"display", "\"3.\""}}},
        {{}, "2+7{F10}=", {{"display", "\"21.\""}}},
        {{}, "8{F4}2000{F1}", {{"display", "\"2160\""}}},
    });
}

// The column runs from 1 to 36 and the row up to 9, and moves stop at these edges. A value outside
// them on the command line falls back to the default, 17 or 6, rather than to the nearest edge.
// The first /X counts even when it is out of range: /X=99 followed by /X=5 gives 17. After "--"
// the word --keys is no host option, so its lacking a value is no error.
TEST(EndToEnd, WindowPositionAndMoves) {
    check({
        {{}, "{RIGHT}{RIGHT}{DOWN}", {{"x", "19"}, {"y", "7"}}},
        {{"/X=1"}, "{LEFT}{UP}", {{"x", "1"}, {"y", "5"}}},
        {{"/X=36", "/Y=9"}, "{RIGHT}{DOWN}", {{"x", "36"}, {"y", "9"}}},
        {{"/X=20"}, "", {{"x", "20"}}},
        {{"/x20"}, "", {{"x", "20"}}},
        {{"-X20"}, "", {{"x", "20"}}},
        {{"/X=0"}, "", {{"x", "17"}}},
        {{"/X=37"}, "", {{"x", "17"}}},
        {{"/Y=10"}, "", {{"y", "6"}}},
        {{"/Y=9"}, "", {{"y", "9"}}},
        {{"/X=20", "/X=30"}, "", {{"x", "20"}}},
        {{"/X=99", "/X=5"}, "", {{"x", "17"}}},
        {{"--", "--keys"}, "", {{"x", "17"}}},
    });
}

// Gives each test an empty folder for definition files and removes it afterwards, so no file
// written by one test is read in the next.
class DefinitionDir : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        // The process number keeps test programs running at the same time out of each other's
        // folder.
        dir = std::filesystem::temp_directory_path() /
              ("zqd" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The name may lead through subfolders, which must exist already. Binary mode keeps line ends
    // and Shift-JIS bytes as given, and the stream closes at the end of the statement, so the file
    // is complete before the program starts.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name, std::ios::binary) << text; }
    // For check() and run_zqcalc in place of their default environment: the child then finds the
    // folder's ZQ.def through ZQDEF.
    std::vector<std::string> env() const { return {"PATH=/usr/bin:/bin", "ZQDEF=" + dir.string()}; }
};

// The file wins over the command line: with zqcalc_X 20, /X=30 still gives 20. The key bound to A
// answers to both cases of the letter, and 5+3 followed by it leaves display and operation at
// zero.
TEST_F(DefinitionDir, ZqdefNamesTheSharedFileAsAHostPath) {
    // zqcalc_＝ binds "=" to RETURN; zqcalc_AC to the letter A.
    write("ZQ.def", "zqcalc_X 20\r\nzqcalc_Y 3\r\nzqcalc_AC A\r\nzqcalc_\x81\x81 RET\r\n");
    check({
              {{}, "", {{"x", "20"}, {"y", "3"}}},
              {{"/X=30"}, "", {{"x", "20"}}},
              {{}, "2+3{RET}", {{"display", "\"5.\""}}},
              {{}, "5+3a", {{"display", "\"0.\""}, {"operation", "0"}}},
              {{}, "5+3A", {{"display", "\"0.\""}, {"operation", "0"}}},
          },
          env());
}

TEST_F(DefinitionDir, SaverTimePassesInAWaitAndTheRunGoesOn) {
    // The wait falls in the middle of a calculation, so the pending 2+ has to outlive it for 3= to
    // give 5.
    write("ZQ.def", "SAVER_TIME 1\r\n");
    check({{{}, "2+{WAIT 120}3=", {{"display", "\"5.\""}, {"operation", "25"}}}}, env());
}

// The user's own folder, $XDG_CONFIG_HOME/zqcalc/ or ~/.config/zqcalc/, seen
// over drive A:; a definition file there may be UTF-8. The formula key's label
// comes back on the tape as UTF-8 only if it was read as Shift-JIS.
TEST_F(DefinitionDir, UserFolderOverTheDataFolderAndUtf8DefinitionFiles) {
    namespace fs = std::filesystem;
    // Both values differ from the shipped file's, so the result shows which file was read:
    // 2000{F1} gives 1000 at rate 10 from this text, but 2060 at rate 3 from the shipped one.
    const std::string halve = "zqcalc_F1 \u534a\u5206 E/2\nzqcalc_TAX_RATE 10\n";  // 半分
    const struct {
        const char* what;
        const char* folder;  // under dir, holding zqcalc/
        bool xdg;            // XDG_CONFIG_HOME names it, else HOME/.config
        const char* file;
        std::string text;
        const char* display;
        int tax;
        const char* tape;      // the F1 line's mark, empty for none
        const char* warning;   // on standard error, empty for none
    } cases[] = {
        {"UTF-8 in XDG_CONFIG_HOME", "config", true, "zqcalc.def", halve, "\"1000\"", 10, "\u534a\u5206", ""},
        {"UTF-8 with a byte-order mark", "config", true, "zqcalc.def", "\xEF\xBB\xBF" + halve, "\"1000\"", 10,
         "\u534a\u5206", ""},
        {"in ~/.config", "home/.config", false, "zqcalc.def", halve, "\"1000\"", 10, "\u534a\u5206", ""},
        {"Shift-JIS as it is", "config", true, "zqcalc.def", "zqcalc_F1 \x94\xbc\x95\xaa E/2\r\n", "\"1000\"", 3,
         "\u534a\u5206", ""},
        {"the shared file", "config", true, "ZQ.def", "zqcalc_TAX_RATE 8\r\n", "\"2160\"", 8, "\u7a0e\u8fbc", ""},
        {"another name leaves the shipped file", "config", true, "other.def", halve, "\"2060\"", 3, "\u7a0e\u8fbc", ""},
        {"neither", "config", true, "zqcalc.def", "zqcalc_TAX_RATE 5\r\nzqcalc_F1 AB\xff\xfe E/2\r\n", "\"1000\"", 5,
         "", "zqcalc.def, line 2: neither Shift-JIS nor UTF-8"},
    };
    for (const auto& c : cases) {
        const fs::path folder = dir / c.folder / "zqcalc";
        fs::create_directories(folder);
        write(fs::path(c.folder) / "zqcalc" / c.file, c.text);
        // Built here instead of with env(), since ZQDEF must not be set. HOME always points into
        // the test folder, so the definitions of whoever runs the test are never read.
        std::vector<std::string> env{"PATH=/usr/bin:/bin", "HOME=" + (dir / "home").string()};
        if (c.xdg) env.push_back("XDG_CONFIG_HOME=" + (dir / "config").string());
        const auto r = run_zqcalc({"--headless", "--keys", "2000{F1}", "--tape", "-", "--print-state"}, env);
        // Removed before the checks so that the next case, which may use the same folder, does not
        // find this file. The path is still needed below, but just as text.
        fs::remove_all(dir / c.folder);
        EXPECT_EQ(r.status, 0) << c.what << "\n" << r.err;
        EXPECT_EQ(field(r.out, "display"), c.display) << c.what << "\n" << r.out;
        EXPECT_EQ(field(r.out, "tax"), std::to_string(c.tax)) << c.what;
        if (*c.tape != 0) {
            // The leading space and the line end pin the mark to the whole rest of the tape line
            // for 2000, so a partly converted label does not pass.
            EXPECT_NE(r.out.find(std::string(" 2000 ") + c.tape + "\n"), std::string::npos) << c.what << "\n" << r.out;
        }
        if (*c.warning == 0) {
            // A file that is read without trouble must leave standard error quite empty.
            EXPECT_EQ(r.err, "") << c.what;
        } else {
            // The expected warning starts with the file's name, so joining it to the folder gives
            // the full path followed by the line number and the reason.
            EXPECT_NE(r.err.find((folder / c.warning).string()), std::string::npos) << c.what << ": " << r.err;
            // One line in all: the bad label is reported once and nothing else is.
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
    }
}

// A formula key's label with control characters (one that would clear a
// terminal's screen) reaches the tape on standard output as visible escapes.
TEST_F(DefinitionDir, ControlCharactersOfALabelReachTheTapeAsEscapes) {
    // Both labels are exactly four bytes, the most a label can hold: ESC [ 2 J, and BEL DEL ! !.
    // The escapes make them longer on the tape without anything being cut. F1 doubles 21 to 42,
    // and F2 returns its entry unchanged.
    write("ZQ.def", "zqcalc_F1 \x1b[2J E*2\r\nzqcalc_F2 \x07\x7f!! E\r\n");
    const auto r = run_zqcalc({"--headless", "--keys", "21{F1}{F2}", "--tape", "-"}, env());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "               21 \\x1B[2J\n"
                     "               42 \u2731\n"
                     "               42 \\x07\\x7F!!\n"
                     "               42 \u2731\n");
    // Line ends are the one control character allowed. Without the cast, the UTF-8 bytes of the
    // result mark would be negative where char is signed, and would count as below 0x20.
    const auto raw = std::count_if(r.out.begin(), r.out.end(), [](char c) {
        return c != '\n' && (static_cast<unsigned char>(c) < 0x20 || c == 0x7F);
    });
    EXPECT_EQ(raw, 0) << r.out;
}

// --tape writes the roll line by line as keys are taken, to a file or, with
// "-", to standard output before the state line.
TEST(EndToEnd, TapeToAFileAndToStandardOutput) {
    // Numbers end at column 17, then come a space and the mark. The 15 stands there twice: once as
    // the result of "=", and again as the first operand of the multiplication that carries on from
    // it.
    const std::string roll = "               12 +\n"
                             "                3 =\n"
                             "               15 \u2731\n"
                             "               15 \u00d7\n"
                             "                2 =\n"
                             "               30 \u2731\n";
    const auto file = std::filesystem::temp_directory_path() / ("zqcalc_tape_" + std::to_string(::getpid()));
    // Old contents that must be gone afterwards: the comparison with the whole roll fails if the
    // tape is appended to the file.
    std::ofstream(file) << "an older tape\n";
    const auto to_file = run_zqcalc({"--headless", "--keys", "12+3=*2=", "--tape", file.string(), "--print-state"});
    std::ifstream in(file, std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::filesystem::remove(file);
    EXPECT_EQ(to_file.status, 0) << to_file.err;
    EXPECT_EQ(written, roll);
    EXPECT_EQ(field(to_file.out, "value"), "30");

    const auto to_stdout = run_zqcalc({"--headless", "--keys", "12+3=*2=", "--tape", "-", "--print-state"});
    EXPECT_EQ(to_stdout.status, 0) << to_stdout.err;
    // Has to stop the test on failure, because substr below throws when the output is shorter than
    // the roll.
    ASSERT_TRUE(to_stdout.out.starts_with(roll)) << to_stdout.out;
    EXPECT_EQ(field(to_stdout.out.substr(roll.size()), "display"), "\"30.\"");

    // A tape that cannot be opened ends with status 2, unlike an unwritable screenshot, which
    // gives 1 after a finished run.
    const auto unwritable = run_zqcalc({"--headless", "--keys", "1", "--tape", "/nonexistent/tape.txt"});
    EXPECT_EQ(unwritable.status, 2);
    EXPECT_NE(unwritable.err.find("/nonexistent/tape.txt"), std::string::npos) << unwritable.err;
}

TEST(EndToEnd, BadScriptsAreRejectedBeforeTheRun) {
    // An unknown key name, a brace that is never closed and a code that is no number. The empty
    // output despite --print-state shows that the valid "2+" in front was not run either.
    for (const char* script : {"2+{NOKEY}=", "2+{WAIT", "{CODE xyz}"}) {
        const auto r = run_zqcalc({"--headless", "--keys", script, "--print-state"});
        EXPECT_EQ(r.status, 2) << script;
        EXPECT_EQ(r.out, "") << script;
        EXPECT_NE(r.err.find("key script"), std::string::npos) << r.err;
    }
    const auto missing = run_zqcalc({"--headless", "--keys-file", "/nonexistent/keys.txt"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("/nonexistent/keys.txt"), std::string::npos) << missing.err;
}

TEST(EndToEnd, UnwritableScreenshotIsReportedAndTheRunStillEnds) {
    // The calculation is still done and its state printed; the failed picture shows in the status
    // and the message alone.
    const auto r = run_zqcalc({"--headless", "--keys", "2+3=", "--screenshot", "/nonexistent/shot.png", "--print-state"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(field(r.out, "display"), "\"5.\"");
    EXPECT_NE(r.err.find("cannot write /nonexistent/shot.png"), std::string::npos) << r.err;
}

TEST(EndToEnd, KeysFromAFileAndFromStandardInput) {
    const auto file = std::filesystem::temp_directory_path() / ("zqcalc_keys_" + std::to_string(::getpid()));
    // Line ends in a key file type nothing, so this is the same as 12+3= and a script may be
    // broken anywhere between keys.
    std::ofstream(file) << "12\n+3\n=\n";
    const auto r = run_zqcalc({"--headless", "--keys-file", file.string(), "--print-state"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(field(r.out, "display"), "\"15.\"");

    // "-" is standard input: a pipe, and a file given to the shell.
    for (const std::string& feed : {std::string("printf '12\\n+3\\n=\\n' | "), "< '" + file.string() + "' "}) {
        // The feed goes in front in both forms, as the shell also accepts a redirection before the
        // command. The quotes keep paths with spaces whole, and the status of a pipeline is that
        // of its last command, here the program.
        const std::string command = feed + "'" + ZQ_BINARY + "' --headless --keys-file - --print-state";
        const auto piped = testing::run_executable("/bin/sh", {"-c", command}, {"PATH=/usr/bin:/bin"});
        EXPECT_EQ(piped.status, 0) << command << "\n" << piped.err;
        EXPECT_EQ(field(piped.out, "value"), "15") << command << "\n" << piped.out;
    }
    // Not earlier, since the second round of the loop reads the file through the shell.
    std::filesystem::remove(file);
}

// The language follows the locale as gettext has it; ja_JP.UTF-8 is made by
// tools/japanese_locale, which ./test runs first.
TEST(EndToEnd, SpeaksTheLanguageOfTheLocale) {
    // LC_ALL outranks LANG, as the case with both shows, and LANGUAGE picks the messages by itself
    // under C.UTF-8. With nothing set the program speaks English.
    const struct {
        std::vector<std::string> env;
        const char* usage;
        const char* error;
    } cases[] = {
        {{"LC_ALL=ja_JP.UTF-8"}, "使い方：zqcalc", "zqcalc: ホストのオプション --bogus はありません"},
        {{"LANG=ja_JP.UTF-8"}, "使い方：zqcalc", "zqcalc: ホストのオプション --bogus はありません"},
        {{"LC_MESSAGES=ja_JP.UTF-8"}, "使い方：zqcalc", "zqcalc: ホストのオプション --bogus はありません"},
        {{"LANG=C.UTF-8", "LANGUAGE=ja"}, "使い方：zqcalc", "zqcalc: ホストのオプション --bogus はありません"},
        {{"LANG=ja_JP.UTF-8", "LC_ALL=C"}, "usage: zqcalc", "zqcalc: unknown host option --bogus"},
        {{}, "usage: zqcalc", "zqcalc: unknown host option --bogus"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> env = c.env;
        // Added last so that env[0] in the messages below names the setting under test; in the
        // case without one it is this PATH, and the index stays valid.
        env.push_back("PATH=/usr/bin:/bin");
        const auto help = run_zqcalc({"--help"}, env);
        EXPECT_EQ(help.status, 0);
        EXPECT_TRUE(help.out.starts_with(c.usage)) << env[0] << "\n" << help.out.substr(0, 80)
                                                   << "\n(is ja_JP.UTF-8 made? tools/japanese_locale)";
        const auto bad = run_zqcalc({"--bogus"}, env);
        EXPECT_EQ(bad.status, 2);
        EXPECT_TRUE(bad.err.starts_with(c.error)) << env[0] << "\n" << bad.err;
    }
    // The C library's reason inside a message comes whole, not as question marks.
    const auto missing = run_zqcalc({"--headless", "--screen", "/nonexistent"}, {"LC_ALL=ja_JP.UTF-8", "PATH=/usr/bin:/bin"});
    EXPECT_TRUE(missing.err.starts_with("zqcalc: /nonexistent を読めません：")) << missing.err;
    EXPECT_EQ(missing.err.find('?'), std::string::npos) << missing.err;
    // The numbers keep their point whatever the locale writes.
    const auto r = run_zqcalc({"--headless", "--keys", "1/4=", "--print-state"}, {"LC_ALL=ja_JP.UTF-8", "PATH=/usr/bin:/bin"});
    EXPECT_NE(r.out.find("\"display\": \"0.25\""), std::string::npos) << r.out;
}

TEST(EndToEnd, CommandLineOutsideTheHeadlessRun) {
    const auto help = run_zqcalc({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    // The question mark is looked for with blanks on both sides, so that it is found as a key in
    // the list and not as the end of a sentence.
    for (const char* key : {"F11", "F12", "Alt+Enter", "Ctrl+plus, Ctrl+minus", "Ctrl+0", "Ctrl+C", "Ctrl+V", "Ctrl+Shift+C", "Ctrl+Shift+X", "  ?  "}) {
        EXPECT_NE(help.out.find(key), std::string::npos) << key;  // the window's own keys
    }
    const auto h = run_zqcalc({"-h"});
    EXPECT_EQ(h.status, 0);
    EXPECT_EQ(h.out, help.out);
    const auto version = run_zqcalc({"--version"});
    EXPECT_EQ(version.out, std::string("zqcalc ") + ZQ_VERSION + "\n");
    const auto unknown = run_zqcalc({"--bogus"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("unknown host option --bogus"), std::string::npos);
    // Without --headless the program wants a window. Where it cannot have one, it must end with
    // status 2 and name --headless as the way to run without.
    const auto no_display = run_zqcalc({});
    EXPECT_EQ(no_display.status, 2);
    EXPECT_NE(no_display.err.find("no display is available"), std::string::npos);
    EXPECT_NE(no_display.err.find("--headless"), std::string::npos);
}

}  // namespace
}  // namespace host
