#include "host/tape.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/zqcal.h"
#include "host/key_script.h"
#include "host/number_text.h"
#include "host/pointer_and_clipboard.h"
#include "host/session.h"
#include "host/state_line.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// One key the program took: the registers at the waits before and after it
// and the lines the tape made of it.
struct Taken {
    std::uint16_t code = 0;
    CalculatorState before, after;
    std::vector<std::string> lines;
};

// Runs the program on a machine of its own with a definition file from
// `drive_a`, typing `script` one key per wait as the headless frontend does;
// a key has been taken when the program waits again. Then ESC.
std::vector<Taken> run_with_tape(std::string_view script, const fs::path& drive_a = fs::path(ZQ_BINARY).parent_path()) {
    class Frontend : public pc98::Host {
    public:
        explicit Frontend(std::vector<ScriptStep> steps)
            : steps_(std::move(steps)), tape_([this](std::string_view line) { taken.back().lines.emplace_back(line); }) {}

        void idle(pc98::Machine& m, pc98::Micros deadline) override {
            if (m.clock().now() < deadline) m.clock().advance(deadline - m.clock().now());
            if (ended_ || m.keyboard().pending() != 0) return;
            if (typed_) {
                typed_ = false;
                taken.back().after = calculator_state();
                tape_.key_taken(taken.back().code, taken.back().before, taken.back().after);
            }
            if (next_ == steps_.size()) {
                ended_ = m.keyboard().push_key(0x001B);
                return;
            }
            Taken t;
            t.code = key_for_calculator(steps_[next_].code);  // as the frontend core hands keys over
            t.before = calculator_state();
            if (!m.keyboard().push_key(t.code)) return;
            ++next_;
            typed_ = true;
            taken.push_back(std::move(t));
        }

        std::vector<Taken> taken;

    private:
        std::vector<ScriptStep> steps_;
        Tape tape_;
        std::size_t next_ = 0;
        bool typed_ = false, ended_ = false;
    };

    Session session;
    Frontend frontend(parse_key_script(script));
    session.machine().clock().use_virtual(pc98::DateTime{1995, 4, 1, 10, 0, 0});
    session.prepare(drive_a, {"PATH=A:\\"});
    session.machine().set_host(&frontend);
    EXPECT_EQ(session.run_program({}), 0);
    session.machine().set_host(nullptr);
    return std::move(frontend.taken);
}

std::vector<std::string> tape_of(const std::vector<Taken>& run) {
    std::vector<std::string> lines;
    for (const Taken& t : run) lines.insert(lines.end(), t.lines.begin(), t.lines.end());
    return lines;
}

// The number column and the mark of a line.
std::string number_of(const std::string& line) {
    const std::string n = line.substr(0, Tape::kNumberWidth);
    return n.substr(n.find_first_not_of(' ') == std::string::npos ? n.size() : n.find_first_not_of(' '));
}
std::string mark_of(const std::string& line) { return line.substr(Tape::kNumberWidth + 1); }

bool is_operator_mark(const std::string& mark) {
    return mark == "+" || mark == "\u2212" || mark == "\u00d7" || mark == "\u00f7";
}

// After every key that printed, the tape's last number is the register it
// names: the display for every kind of line but these.
void expect_tape_agrees(const std::vector<Taken>& run) {
    for (const Taken& t : run) {
        if (t.lines.empty()) continue;
        const std::string& last = t.lines.back();
        const std::string mark = mark_of(last), number = number_of(last);
        const std::string where = "after key " + std::to_string(t.code) + ": " + state_line(t.after);
        if (mark == "AC" || mark == "CE") {
            EXPECT_EQ(number, std::string(Tape::kNumberWidth, '-')) << where;
            EXPECT_EQ(t.after.display, "0.") << where;
        } else if (mark == "RM") {
            EXPECT_EQ(number, tape_number(t.after.entry)) << where;
        } else if (mark == "CM") {
            EXPECT_EQ(number, tape_number(t.before.memory)) << where;
            EXPECT_EQ(t.after.memory, "0.") << where;
        } else if (mark == "T=") {
            EXPECT_EQ(number, std::to_string(t.after.tax)) << where;
        } else if (!number.empty() && is_operator_mark(mark) && t.before.display_mode == 0 && t.before.operation >= ZQO_MINUS &&
                   t.before.operation <= ZQO_DIVIDE) {
            // an operand typed in a chain, with the operator that followed it
            EXPECT_EQ(number, tape_number(t.before.entry)) << where;
        } else if (!number.empty()) {
            EXPECT_EQ(number, tape_number(t.after.display)) << where;
            EXPECT_EQ(mark == "E", t.after.error != 0) << where;
        }
    }
}

struct Case {
    const char* script;
    std::vector<std::string> tape;  // number column, a blank, mark
};

std::string L(const char* number, const char* mark) { return tape_line(number, mark); }
std::string rule(const char* name) { return std::string(Tape::kNumberWidth, '-') + " " + name; }

TEST(TapeLine, NumbersRightAlignedWithoutTheWholeNumbersPoint) {
    EXPECT_EQ(tape_line("12.", "+"), "               12 +");
    EXPECT_EQ(tape_line("0.", "\u2731"), "                0 \u2731");
    EXPECT_EQ(tape_line("-0.0001234567891", "="), " -0.0001234567891 =");
    EXPECT_EQ(tape_line("1.234567891e+15", "="), "  1.234567891e+15 =");
    EXPECT_EQ(tape_line("2060", "\u2731"), "             2060 \u2731");
    EXPECT_EQ(tape_line("", "\u00d7"), "                  \u00d7");
}

class TapeScripts : public ::testing::TestWithParam<Case> {};

TEST_P(TapeScripts, PrintsTheRollAndAgreesWithTheDisplay) {
    const auto run = run_with_tape(GetParam().script);
    EXPECT_EQ(tape_of(run), GetParam().tape);
    expect_tape_agrees(run);
}

const char* const T = "\u2731";  // result
const char* const MINUS = "\u2212";
const char* const TIMES = "\u00d7";
const char* const DIVIDE = "\u00f7";

INSTANTIATE_TEST_SUITE_P(
    Keys, TapeScripts,
    ::testing::Values(
        // The example of docs/usage.md.
        Case{"12+3=*2=", {L("12.", "+"), L("3.", "="), L("15.", T), L("15.", TIMES), L("2.", "="), L("30.", T)}},
        // A chain, left to right: each operand with the key that followed
        // it; the running results are no operands and only "=" prints one.
        Case{"1+2+3+4=", {L("1.", "+"), L("2.", "+"), L("3.", "+"), L("4.", "="), L("10.", T)}},
        Case{"10-2-3=", {L("10.", MINUS), L("2.", MINUS), L("3.", "="), L("5.", T)}},
        Case{"2*3*4=", {L("2.", TIMES), L("3.", TIMES), L("4.", "="), L("24.", T)}},
        Case{"2+3*4=", {L("2.", "+"), L("3.", TIMES), L("4.", "="), L("20.", T)}},
        Case{"9-4/2=", {L("9.", MINUS), L("4.", DIVIDE), L("2.", "="), L("2.5", T)}},
        Case{"2+3=*4+1=", {L("2.", "+"), L("3.", "="), L("5.", T), L("5.", TIMES), L("4.", "+"), L("1.", "="),
                           L("21.", T)}},
        // A second operator only replaces the first; zeros alone are not typing.
        Case{"2+*3=", {L("2.", "+"), L("", TIMES), L("3.", "="), L("6.", T)}},
        Case{"5*0*3=", {L("5.", TIMES), L("", TIMES), L("3.", "="), L("15.", T)}},
        // Repeated "=": the constant with its operation, then the new result.
        Case{"2+3===", {L("2.", "+"), L("3.", "="), L("5.", T), L("3.", "K+"), L("8.", T), L("3.", "K+"), L("11.", T)}},
        Case{"2*3==", {L("2.", TIMES), L("3.", "="), L("6.", T), L("2.", "K\u00d7"), L("12.", T)}},
        Case{"10-4==", {L("10.", MINUS), L("4.", "="), L("6.", T), L("4.", "K\u2212"), L("2.", T)}},
        Case{"8/2==", {L("8.", DIVIDE), L("2.", "="), L("4.", T), L("2.", "K\u00f7"), L("2.", T)}},
        // A number typed after a result takes the other operand's place.
        Case{"2*3=5=", {L("2.", TIMES), L("3.", "="), L("6.", T), L("5.", "="), L("2.", "K\u00d7"), L("10.", T)}},
        Case{"2+3=5=", {L("2.", "+"), L("3.", "="), L("5.", T), L("5.", "="), L("3.", "K+"), L("8.", T)}},
        Case{"5==", {L("5.", "="), L("5.", T), L("5.", T)}},
        // Square root, with an operation pending, and after a result.
        Case{"9~", {L("9.", "\u221a"), L("3.", T)}},
        Case{"2+9~", {L("2.", "+"), L("9.", "=\u221a"), L("3.31662479", T)}},
        Case{"4+5=~", {L("4.", "+"), L("5.", "="), L("9.", T), L("9.", "\u221a"), L("3.", T)}},
        Case{"5%", {L("5.", "%")}},
        // Memory: the value added or taken, recalled, cleared.
        Case{"5{ROLLUP}3{ROLLUP}{INS}", {L("5.", "M+"), L("3.", "M+"), L("8.", "RM")}},
        Case{"2+3{ROLLUP}1{ROLLDOWN}{INS}{DEL}",
             {L("2.", "+"), L("3.", "="), L("5.", "M+"), L("1.", "M\u2212"), L("4.", "RM"), L("4.", "CM")}},
        Case{"6{ROLLUP}2+{INS}=", {L("6.", "M+"), L("2.", "+"), L("6.", "RM"), L("6.", "="), L("8.", T)}},
        Case{"1+2+3{ROLLDOWN}", {L("1.", "+"), L("2.", "+"), L("3.", "="), L("6.", "M\u2212")}},
        // AC and CE: a rule across the number column.
        Case{"5+3{BS}4=", {L("5.", "+"), rule("CE"), L("4.", "="), L("9.", T)}},
        Case{"5+3={HOME}7", {L("5.", "+"), L("3.", "="), L("8.", T), rule("AC")}},
        // The shipped formula keys: price with tax, the tax rate set and shown,
        // a square-root key, a formula with a full-width label.
        Case{"2000{F1}", {L("2000.", "\u7a0e\u8fbc"), L("2060", T)}},
        Case{"10{F4}2000{F3}{F5}", {L("10", "T="), L("2000.", "\u7a0e\u984d"), L("200", T), L("10.", "T")}},
        Case{"5+1={F4}", {L("5.", "+"), L("1.", "="), L("6.", T), L("3.", "T")}},
        Case{"16{F6}", {L("16.", "\u221a"), L("4.", T)}},
        Case{"50{F7}", {L("50.", "\uff05"), L("0.5", T)}},
        // The error state: the value with the error mark, then nothing until
        // AC or CE.
        // AC or CE. The value is printed whole, exponent included.
        Case{"9999999999*9999999999=+1={BS}2=",
             {L("9999999999.", TIMES), L("9999999999.", "="), L("9.999999998e+19", "E"), rule("CE"), L("2.", "="),
              L("2.", T)}},
        Case{"0-4~{HOME}", {L("0.", MINUS), L("4.", "=\u221a"), L("2.", "E"), rule("AC")}},
        Case{"99999*99999*99999=",
             {L("99999.", TIMES), L("99999.", TIMES), L("99999.", "="), L("9.999700003e+14", "E")}},
        // Locked by an operator or a memory key: that key's line, then the
        // value shown locked.
        Case{"9999999999*9999999999+",
             {L("9999999999.", TIMES), L("9999999999.", "+"), L("9.999999998e+19", "E")}},
        Case{"1/0.0+", {L("1.", DIVIDE), L("0.0", "+"), L("1.", "E")}},
        Case{"9999999999*9999999999{ROLLUP}",
             {L("9999999999.", TIMES), L("9999999999.", "="), L("9.999999998e+19", "M+"), L("9.999999998e+19", "E")}},
        // Keys that print nothing: digits, the point, window moves, a key
        // without a button (HELP, with CE on BS).
        Case{"1.5{RIGHT}{DOWN}{HELP}", {}}));

// A definition file of its own: a formula the calculator refuses (a blank),
// a "%" slot, a rate-display slot in lower case, a label padded with blanks.
TEST(TapeFormulaKeys, LabelsAndRefusedFormulas) {
    const fs::path dir = fs::temp_directory_path() / ("zq_tape_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        std::ofstream def(dir / "zqcalc.def", std::ios::binary);
        def << "zqcalc_F1 BAD  E * 2\r\n"
               "zqcalc_F2 PCT  %\r\n"
               "zqcalc_F3 \x93\xf1\x94\x7b E*2\r\n"  // 二倍
               "zqcalc_F4 rate $x\r\n"
               "zqcalc_F5 x    E+1\r\n"
               "zqcalc_F6 \x1b[2J E\r\n"  // a label that would clear a terminal's screen
               "zqcalc_F7 A\x7f\x01" "B E\r\n";
    }
    const auto run = run_with_tape("7{F2}{F3}{F5}{F4}8{F1}{HOME}{F6}{F7}", dir);
    fs::remove_all(dir);
    const std::vector<std::string> expected{
        L("7.", "%"),  L("7.", "\u4e8c\u500d"), L("14", T), L("14", "x"), L("15", T),
        L("3.", "T"),  L("8.", "BAD"),         L("3.", "E"), rule("AC"),
        L("0.", "\\x1B[2J"), L("0.", T),        L("0.", "A\\x7F\\x01B"), L("0.", T)};
    EXPECT_EQ(tape_of(run), expected);
    expect_tape_agrees(run);
}

TEST(TapeStream, EachLineEndedAndFlushed) {
    // What was written at each flush.
    struct Flushes : StringOut {
        bool flush() override {
            flushed.push_back(text());
            return true;
        }
        std::vector<std::string> flushed;
    } out;
    Tape tape(out);
    CalculatorState before, after;
    before.display = before.entry = "12.";
    after.display = after.accumulator = "12.";
    after.display_mode = 1;
    after.operation = 22;
    tape.key_taken(TapeKey{22}, before, after);
    tape.key_taken(TapeKey{11}, after, CalculatorState{});
    EXPECT_EQ(out.flushed, (std::vector<std::string>{"               12 +\n", "               12 +\n----------------- AC\n"}));
}

}  // namespace
}  // namespace host
