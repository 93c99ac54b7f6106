/*
 * Checks how a key script, a text such as "1+{RET}{WAIT 2}", becomes key codes and pauses, and how
 * it is written back. Lookups for single characters and for names come first, then the parser that
 * uses both kinds, with its error messages. After that, steps are turned into text and parsed
 * again, and the queue is compared with the plain list of steps. parse_key_script() is the
 * yardstick in these last tests, so a fault in it should be looked for in the earlier ones first.
 */
#include "host/key_script.h"

#include <gtest/gtest.h>

#include <string>

namespace host {
namespace {

TEST(KeyScript, CharactersTypeTheirKeys) {
    struct Case {
        char ch;
        // The low byte is the character and the high byte goes with the key, so both characters of
        // one key share it: "5" is 0535 and "%" is 0525, "a" is 1D61 and "A" is 1D41.
        std::uint16_t code;
    } cases[] = {
        {'0', 0x0A30}, {'1', 0x0131}, {'5', 0x0535}, {'9', 0x0939}, {'a', 0x1D61}, {'A', 0x1D41},
        {'q', 0x1071}, {'z', 0x297A}, {'Y', 0x1559}, {'n', 0x2E6E}, {' ', 0x3420}, {'.', 0x312E},
        {'+', 0x262B}, {'-', 0x0B2D}, {'*', 0x272A}, {'/', 0x322F}, {'=', 0x0B3D}, {'~', 0x1A7E},
        {'%', 0x0525}, {'@', 0x1A40}, {'_', 0x335F}, {'\\', 0x0D5C}, {'?', 0x323F}, {'{', 0x1B7B},
    };
    for (const auto& c : cases) {
        const auto code = key_of_character(c.ch);
        // Reading an empty optional is undefined, so a missing key has to end the test here
        // instead of merely being noted.
        ASSERT_TRUE(code.has_value()) << c.ch;
        EXPECT_EQ(*code, c.code) << "character " << c.ch;
    }
    // Every printable ASCII character, from the blank to "~", must have a key; 7Fh is left out.
    for (int ch = 0x20; ch < 0x7F; ++ch) EXPECT_TRUE(key_of_character(static_cast<char>(ch))) << ch;
    EXPECT_FALSE(key_of_character('\t'));
    EXPECT_FALSE(key_of_character('\x80'));
}

TEST(KeyScript, NamesTypeTheirKeys) {
    struct Case {
        const char* name;
        std::uint16_t code;
    } cases[] = {
        {"ESC", 0x001B},      {"RET", 0x1C0D},  {"TAB", 0x0F09},  {"BS", 0x0E08},    {"SPACE", 0x3420},
        {"UP", 0x3A00},       {"DOWN", 0x3D00}, {"LEFT", 0x3B00}, {"RIGHT", 0x3C00}, {"ROLLUP", 0x3600},
        {"ROLLDOWN", 0x3700}, {"INS", 0x3800},  {"DEL", 0x3900},  {"HOME", 0x3E00},  {"HELP", 0x3F00},
        {"F1", 0x6200},       {"F5", 0x6600},   {"F10", 0x6B00},  {"LBRACE", 0x1B7B}, {"RBRACE", 0x287D},
        {"esc", 0x001B},
    };
    // "esc" gives the same code as "ESC", so case does not count. LBRACE gives the code of the
    // character "{", which a script cannot write as itself because it opens a name there.
    for (const auto& c : cases) {
        const auto code = key_of_name(c.name);
        ASSERT_TRUE(code.has_value()) << c.name;
        EXPECT_EQ(*code, c.code) << c.name;
    }
    EXPECT_FALSE(key_of_name("F11"));
    EXPECT_FALSE(key_of_name("ENTER"));
}

TEST(KeyScript, ParsesKeysPausesAndRawCodes) {
    using S = ScriptStep;
    // Pauses are given in seconds and held in millionths: 0.5 becomes 500000. Blanks just inside
    // the braces are dropped, and a short code is filled with zeros on the left, so 1b is 001B.
    const auto steps = parse_key_script("1+{RET}{WAIT 120}{CODE 3601}{ wait 0.5 }{F2}{code 1b}");
    const std::vector<S> expected{S::key(0x0131), S::key(0x262B), S::key(0x1C0D), S::pause(120000000),
                                  S::key(0x3601), S::pause(500000),  S::key(0x6300), S::key(0x001B)};
    EXPECT_EQ(steps, expected);
    EXPECT_TRUE(parse_key_script("").empty());
}

TEST(KeyScript, FileScriptsIgnoreLineBreaks) {
    const auto steps = parse_key_script("12\n+3\r\n=\n", true);
    // Three line ends, one of them CR LF, leave no steps behind: only 1, 2, +, 3 and = remain.
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[2].code, 0x262B);
    EXPECT_EQ(steps[4].code, 0x0B3D);
    // Outside a file the same line break is a control character that no key types.
    EXPECT_THROW(parse_key_script("12\n+3", false), ScriptError);
}

TEST(KeyScript, BadScriptsSayWhatAndWhere) {
    struct Case {
        const char* script;
        bool file;
        const char* message;  // part of the message
    } cases[] = {
        {"12{FOO}", false, "character 3: unknown key name {FOO}"},
        {"1{RET", false, "character 2: a '{' without its '}'"},
        {"1}", false, "character 2: a '}' without its '{'"},
        {"{WAIT}", false, "needs a number of seconds"},
        {"{WAIT x}", false, "not a number of seconds"},
        {"{WAIT -1}", false, "not a number of seconds"},
        {"{CODE}", false, "one to four hex digits"},
        {"{CODE 12345}", false, "one to four hex digits"},
        {"{CODE 12G4}", false, "not a hex number"},
        {"{ESC 2}", false, "only WAIT and CODE take a value"},
        {"1\t2", false, "character 2: no key types the control character 09h"},
        {"\xc3\xa9", false, "character 1: no key types the byte C3h"},
        {"12\n3{BAD}", true, "line 2, column 2: unknown key name {BAD}"},
        {"{RET\n}", false, "a '{' without its '}'"},
    };
    for (const auto& c : cases) {
        try {
            parse_key_script(c.script, c.file);
            // This is reached only when nothing was thrown; an exception of another type is not
            // caught below and fails the test as well.
            ADD_FAILURE() << "accepted: " << c.script;
        } catch (const ScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// A script written back from its steps (the page's links) parses to the same steps.
TEST(KeyScript, StepsWrittenBackParseToThemselves) {
    const auto steps = parse_key_script("12+3= abcXYZ~%{ESC}{RET}{TAB}{BS}{SPACE}{UP}{F10}{HELP}{LBRACE}{RBRACE}"
                                        "{WAIT 5}{WAIT 0.25}{WAIT 0}{CODE 0123}{CODE FFFF}\\_^@[]:;,./<>?");
    std::string written;
    // The steps are compared, not the texts, because the spelling may change: {SPACE} comes back
    // as a plain blank.
    for (const auto& s : steps) written += script_of(s);
    EXPECT_EQ(parse_key_script(written), steps) << written;
    EXPECT_EQ(script_of_key(0x0131), "1");
    EXPECT_EQ(script_of_key(0x3420), " ");
    EXPECT_EQ(script_of_key(0x6200), "{F1}");
    EXPECT_EQ(script_of_key(0x1B7B), "{LBRACE}");
    // A code that belongs to no character or name falls back to its four hex digits, so no step is
    // lost in writing.
    EXPECT_EQ(script_of_key(0x0123), "{CODE 0123}");
    // 1500000 millionths are written as 1.5 seconds, without trailing zeros.
    EXPECT_EQ(script_of(ScriptStep::pause(1500000)), "{WAIT 1.5}");
}

// The queue a run keeps: the same steps in the same order as the parsed
// script, waits first, last, side by side and between keys, also after a
// second script is appended behind the first.
TEST(KeyScript, QueueKeepsEveryStepInOrder) {
    const std::string scripts[] = {"{WAIT 1}12{WAIT 2}{WAIT 3}+{CODE 0001}{WAIT 0.5}", "", "{WAIT 7}", "=",
                                   "1{WAIT 4}\n2", "{F1}{WAIT 0}{WAIT 0}{ESC}"};
    for (const std::string& a : scripts) {
        for (const std::string& b : scripts) {
            // A script with a line break parses only as a file, so one such half puts both halves
            // and the joined text into file mode.
            const bool file = a.find('\n') != std::string::npos || b.find('\n') != std::string::npos;
            ScriptQueue queue = queue_key_script(a, file);
            // Every script is paired with every other and with itself, 36 pairs in all, so the
            // empty one stands both in front and behind. No brace is left open at a seam, which is
            // why parsing a + b must give the same steps.
            queue.append(queue_key_script(b, file));
            std::vector<ScriptStep> walked;
            // A default Place stands at the first step, and walking moves only the Place: steps()
            // and size() must still give the whole queue afterwards.
            for (ScriptQueue::Place p; !queue.at_end(p); queue.advance(p)) walked.push_back(queue.step(p));
            EXPECT_EQ(walked, parse_key_script(a + b, file)) << a << " then " << b;
            EXPECT_EQ(queue.steps(), walked);
            EXPECT_EQ(queue.size(), walked.size());
            EXPECT_EQ(ScriptQueue(walked).steps(), walked);
        }
    }
}

}  // namespace
}  // namespace host
