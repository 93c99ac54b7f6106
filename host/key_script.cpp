/*
 * Turns key script text into steps, each a 16-bit key code or a pause in microseconds, and writes
 * such steps back as script text. Parser walks the text once: plain characters go through
 * key_of_character(), while a '{' hands over to braced(), which reads a pause, a hex code or a
 * name looked up by key_of_name(). The first error ends the parse with a ScriptError that says
 * where it is, so a caller gets the whole script or nothing. In the other direction, script_of()
 * and script_of_key() use the same tables, so their output parses to the same key or pause.
 */
#include "host/key_script.h"
#include "host/messages.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace host {

namespace {

// Seconds (0 to 999999999) in whole microseconds, halves rounded up, as
// llround has them; worked out here, as it is all this program would load
// the maths library for.
pc98::Micros whole_micros(double seconds) {
    const double micros = seconds * 1e6;
    // The cast drops the fraction, which for the non-negative values passed here is rounding down;
    // the next line adds one when at least half was lost. 0.0000016 seconds is about 1.6 micros:
    // whole is 1, the rest about 0.6, the result 2.
    const auto whole = static_cast<pc98::Micros>(micros);
    return micros - static_cast<double>(whole) >= 0.5 ? whole + 1 : whole;
}

// The PC-9801 keyboard's scan codes (key numbers) of the keys that type characters.
namespace scan {
// The numbers run along the keyboard's rows, not through the alphabet, which is why letters need
// kLetterKeys to find their key.
inline constexpr std::uint8_t kEsc = 0x00, k1 = 0x01, k2 = 0x02, k3 = 0x03, k4 = 0x04, k5 = 0x05, k6 = 0x06,
                              k7 = 0x07, k8 = 0x08, k9 = 0x09, k0 = 0x0A, kMinus = 0x0B, kCaret = 0x0C,
                              kYen = 0x0D, kBs = 0x0E, kTab = 0x0F;
inline constexpr std::uint8_t kQ = 0x10, kW = 0x11, kE = 0x12, kR = 0x13, kT = 0x14, kY = 0x15, kU = 0x16,
                              kI = 0x17, kO = 0x18, kP = 0x19, kAt = 0x1A, kLBracket = 0x1B, kReturn = 0x1C;
inline constexpr std::uint8_t kA = 0x1D, kS = 0x1E, kD = 0x1F, kF = 0x20, kG = 0x21, kH = 0x22, kJ = 0x23,
                              kK = 0x24, kL = 0x25, kSemicolon = 0x26, kColon = 0x27, kRBracket = 0x28;
inline constexpr std::uint8_t kZ = 0x29, kX = 0x2A, kC = 0x2B, kV = 0x2C, kB = 0x2D, kN = 0x2E, kM = 0x2F,
                              kComma = 0x30, kPeriod = 0x31, kSlash = 0x32, kUnderscore = 0x33, kSpace = 0x34;
}  // namespace scan

// Two characters may share a scan code, as '1' and '!' do. The finished code holds the character
// too, so the pair stays distinct without a separate SHIFT flag.
struct CharKey {
    char ch;
    std::uint8_t scan;  // with SHIFT where the character is the key's upper one
};

// Characters that are not letters, with the key that types them.
constexpr std::array<CharKey, 43> kCharKeys{{
    {'1', scan::k1}, {'!', scan::k1},     {'2', scan::k2}, {'"', scan::k2},
    {'3', scan::k3}, {'#', scan::k3},     {'4', scan::k4}, {'$', scan::k4},
    {'5', scan::k5}, {'%', scan::k5},     {'6', scan::k6}, {'&', scan::k6},
    {'7', scan::k7}, {'\'', scan::k7},    {'8', scan::k8}, {'(', scan::k8},
    {'9', scan::k9}, {')', scan::k9},     {'0', scan::k0},
    {'-', scan::kMinus}, {'=', scan::kMinus},
    {'^', scan::kCaret}, {'`', scan::kCaret},
    {'\\', scan::kYen},  {'|', scan::kYen},
    {'@', scan::kAt},    {'~', scan::kAt},
    {'[', scan::kLBracket}, {'{', scan::kLBracket},
    {';', scan::kSemicolon}, {'+', scan::kSemicolon},
    {':', scan::kColon},     {'*', scan::kColon},
    {']', scan::kRBracket},  {'}', scan::kRBracket},
    {',', scan::kComma},     {'<', scan::kComma},
    {'.', scan::kPeriod},    {'>', scan::kPeriod},
    {'/', scan::kSlash},     {'?', scan::kSlash},
    {'_', scan::kUnderscore}, {' ', scan::kSpace},
}};

// Letters in alphabetical order.
constexpr std::array<std::uint8_t, 26> kLetterKeys{
    scan::kA, scan::kB, scan::kC, scan::kD, scan::kE, scan::kF, scan::kG, scan::kH, scan::kI,
    scan::kJ, scan::kK, scan::kL, scan::kM, scan::kN, scan::kO, scan::kP, scan::kQ, scan::kR,
    scan::kS, scan::kT, scan::kU, scan::kV, scan::kW, scan::kX, scan::kY, scan::kZ,
};

// Names are stored in capitals because key_of_name() capitalises what it is given before
// comparing; an entry with a small letter would not be found.
struct NamedKey {
    std::string_view name;
    std::uint16_t code;
};

// The scan code goes in the high byte and the character in the low one: RET is 1Ch and 0Dh, giving
// 1C0Dh.
constexpr std::uint16_t code_of(std::uint8_t scan, std::uint8_t ch) {
    return static_cast<std::uint16_t>(scan << 8 | ch);
}

// Keys without a character give their scan code alone; ESC gives 001Bh.
constexpr std::array<NamedKey, 27> kNamedKeys{{
    {"ESC", code_of(scan::kEsc, 0x1B)},
    {"RET", code_of(scan::kReturn, 0x0D)},
    {"TAB", code_of(scan::kTab, 0x09)},
    {"BS", code_of(scan::kBs, 0x08)},
    {"SPACE", code_of(scan::kSpace, 0x20)},
    {"ROLLUP", 0x3600},
    {"ROLLDOWN", 0x3700},
    {"INS", 0x3800},
    {"DEL", 0x3900},
    {"UP", 0x3A00},
    {"LEFT", 0x3B00},
    {"RIGHT", 0x3C00},
    {"DOWN", 0x3D00},
    {"HOME", 0x3E00},  // HOME/CLR
    {"HELP", 0x3F00},
    {"F1", 0x6200}, {"F2", 0x6300}, {"F3", 0x6400}, {"F4", 0x6500}, {"F5", 0x6600},
    {"F6", 0x6700}, {"F7", 0x6800}, {"F8", 0x6900}, {"F9", 0x6A00}, {"F10", 0x6B00},
    {"LBRACE", code_of(scan::kLBracket, '{')},
    {"RBRACE", code_of(scan::kRBracket, '}')},
}};

std::string upper(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char matters for bytes from 80h up: where char is signed they are
    // negative, which toupper() does not accept.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Holds a view of the script, not a copy, so the text must outlive the parse. pos_ moves forward
// and is not reset, so one Parser serves one run().
class Parser {
public:
    Parser(std::string_view text, bool multiline) : text_(text), multiline_(multiline) {}

    // Steps is the container to fill; it needs a default constructor and a push_back() that takes
    // a ScriptStep. An empty script gives an empty container.
    template <typename Steps>
    Steps run() {
        Steps steps;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            // Line breaks between keys are skipped in multiline mode. Otherwise they fall through
            // to key_of_character(), which has no key for them, and are reported as control
            // characters.
            if (multiline_ && (c == '\n' || c == '\r')) {
                ++pos_;
                continue;
            }
            if (c == '{') {
                steps.push_back(braced());
                continue;
            }
            // braced() consumes the '}' that ends its group, so one met here has no partner.
            if (c == '}') fail(pos_, _("a '}' without its '{' (type it as {RBRACE})"));
            const auto code = key_of_character(c);
            if (!code) {
                // Unsigned, so that a byte from 80h up is not taken for a control character below
                // 20h and prints as two hex digits.
                const unsigned char u = static_cast<unsigned char>(c);
                char what[64];
                std::snprintf(what, sizeof what, "%02X", u);
                fail(pos_, format(u < 0x20 || u == 0x7F ? _("no key types the control character {1}h (name keys as {RET}, {TAB}, ...)")
                                                        : _("no key types the byte {1}h (name keys as {RET}, {TAB}, ...)"),
                                  {what}));
            }
            steps.push_back(ScriptStep::key(*code));
            ++pos_;
        }
        return steps;
    }

private:
    // Reads one group from its '{' and leaves pos_ after the '}'. Errors are reported at open, the
    // '{', since pos_ has already moved on when the contents are checked.
    ScriptStep braced() {
        const std::size_t open = pos_;
        const std::size_t close = text_.find('}', open);
        // In single-line mode a group must close before the next line break: with a break first,
        // stop is the break and differs from close. npos is the largest value, so min() ignores a
        // break that isn't there. In multiline mode a break may stand inside the braces, but
        // trim() strips spaces alone, so it stays part of the name or value.
        const std::size_t stop = multiline_ ? close : std::min(close, text_.find('\n', open));
        if (close == std::string_view::npos || stop != close) fail(open, _("a '{' without its '}'"));
        std::string_view inner = text_.substr(open + 1, close - open - 1);
        pos_ = close + 1;

        auto trim = [](std::string_view s) {
            while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
            while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
            return s;
        };
        inner = trim(inner);
        const std::size_t space = inner.find(' ');
        const std::string name = upper(inner.substr(0, space));
        // The test for npos is needed because substr() throws when it starts past the end. "wait
        // 1.5" gives the name WAIT and the value "1.5", extra spaces dropped.
        const std::string_view arg = space == std::string_view::npos ? std::string_view{} : trim(inner.substr(space));

        if (name == "WAIT") {
            if (arg.empty()) fail(open, _("{WAIT N} needs a number of seconds"));
            double seconds = 0;
            // point allows a single decimal point, and digits makes sure that a lone "." is
            // refused, while "5." and ".5" pass.
            bool point = false, digits = false;
            double scale = 1;
            for (char c : arg) {
                if (c >= '0' && c <= '9') {
                    digits = true;
                    if (point) {
                        // Each decimal weighs a tenth of the one before: "1.25" goes 1, then 1 + 2
                        // × 0.1, then 1.2 + 5 × 0.01.
                        scale /= 10;
                        seconds += (c - '0') * scale;
                    } else {
                        seconds = seconds * 10 + (c - '0');
                    }
                } else if (c == '.' && !point) {
                    point = true;
                } else {
                    fail(open, format(_("{WAIT {1}}: not a number of seconds"), {arg}));
                }
            }
            if (!digits) fail(open, format(_("{WAIT {1}}: not a number of seconds"), {arg}));
            // Must come before whole_micros(): a very long number could otherwise exceed what the
            // cast to an integer can hold.
            if (seconds > kMaxWaitSeconds) fail(open, format(_("{WAIT {1}}: too long (at most 999999999 seconds)"), {arg}));
            return ScriptStep::pause(whole_micros(seconds));
        }
        if (name == "CODE") {
            // At most four digits keeps v within FFFFh, so the cast to 16 bits below loses
            // nothing. "1B" gives 1 × 16 + 11, or 001Bh.
            if (arg.empty() || arg.size() > 4) fail(open, _("{CODE XXXX} needs one to four hex digits"));
            unsigned v = 0;
            for (char c : arg) {
                const int d = std::isxdigit(static_cast<unsigned char>(c))
                                  ? (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10)
                                  : -1;
                if (d < 0) fail(open, format(_("{CODE {1}}: not a hex number"), {arg}));
                v = v * 16 + static_cast<unsigned>(d);
            }
            return ScriptStep::key(static_cast<std::uint16_t>(v));
        }
        // Refuses a value after a plain key name, such as {F1 2}, instead of dropping it
        // unnoticed.
        if (!arg.empty()) fail(open, format(_("{{1}}: only WAIT and CODE take a value"), {inner}));
        const auto code = key_of_name(name);
        if (!code) fail(open, format(_("unknown key name {{1}}"), {inner}));
        return ScriptStep::key(*code);
    }

    // Takes a byte offset counted from 0 and reports positions from 1. Callers rely on it not
    // returning: they use *code right after the check. Columns count bytes, so a UTF-8 character
    // of three bytes moves the column by three.
    [[noreturn]] void fail(std::size_t at, const std::string& what) const {
        std::string where;
        if (multiline_) {
            std::size_t line = 1, column = 1;
            for (std::size_t i = 0; i < at && i < text_.size(); ++i) {
                if (text_[i] == '\n') {
                    ++line;
                    column = 1;
                } else {
                    ++column;
                }
            }
            where = format(_("line {1}, column {2}"), {std::to_string(line), std::to_string(column)});
        } else {
            where = format(_("character {1}"), {std::to_string(at + 1)});
        }
        throw ScriptError(format(_("key script, {1}: {2}"), {where, what}));
    }

    std::string_view text_;
    bool multiline_;
    std::size_t pos_ = 0;
};

}  // namespace

// Both cases of a letter share a scan code and differ in the low byte: 'a' gives 1D61h, 'A' 1D41h.
// Braces have entries here too, although in a script they must be written by name.
std::optional<std::uint16_t> key_of_character(char c) {
    if (c >= 'a' && c <= 'z') return code_of(kLetterKeys[static_cast<std::size_t>(c - 'a')], static_cast<std::uint8_t>(c));
    if (c >= 'A' && c <= 'Z') return code_of(kLetterKeys[static_cast<std::size_t>(c - 'A')], static_cast<std::uint8_t>(c));
    for (const auto& k : kCharKeys) {
        if (k.ch == c) return code_of(k.scan, static_cast<std::uint8_t>(c));
    }
    return std::nullopt;
}

std::optional<std::uint16_t> key_of_name(std::string_view name) {
    const std::string n = upper(name);
    for (const auto& k : kNamedKeys) {
        if (k.name == n) return k.code;
    }
    return std::nullopt;
}

// Tries the shortest form first: a character, then a name, then the hex code. The space key thus
// comes back as " " and not {SPACE}. Braces are left out of the first loop, since a bare one would
// not parse as a key, and come out as {LBRACE} and {RBRACE}.
std::string script_of_key(std::uint16_t code) {
    for (char c = 0x20; c < 0x7F; ++c) {
        if (c != '{' && c != '}' && key_of_character(c) == code) return std::string(1, c);
    }
    for (const auto& k : kNamedKeys) {
        if (k.code == code) return "{" + std::string(k.name) + "}";
    }
    char hex[16];
    std::snprintf(hex, sizeof hex, "{CODE %04X}", static_cast<unsigned>(code));
    return hex;
}

std::string script_of(const ScriptStep& step) {
    if (step.kind == ScriptStep::Kind::Key) return script_of_key(step.code);
    std::string seconds = std::to_string(step.wait / 1000000);
    // Whole seconds get no decimal point. A wait of 1500000 gives "1" and a part of 500000,
    // printed as ".500000" to keep leading zeros and cut to ".5": {WAIT 1.5}. As part is not zero,
    // the trimming stops at a digit before it reaches the point.
    if (const pc98::Micros part = step.wait % 1000000; part != 0) {
        char digits[16];
        std::snprintf(digits, sizeof digits, ".%06lld", static_cast<long long>(part));
        std::string fraction = digits;
        while (fraction.back() == '0') fraction.pop_back();
        seconds += fraction;
    }
    return "{WAIT " + seconds + "}";
}

// ignore_line_breaks also lets a group span lines and makes errors name line and column instead of
// a character position.
std::vector<ScriptStep> parse_key_script(std::string_view script, bool ignore_line_breaks) {
    return Parser(script, ignore_line_breaks).run<std::vector<ScriptStep>>();
}

// The same parse as parse_key_script(), with the same errors, collected straight into a
// ScriptQueue.
ScriptQueue queue_key_script(std::string_view script, bool ignore_line_breaks) {
    return Parser(script, ignore_line_breaks).run<ScriptQueue>();
}

}  // namespace host
