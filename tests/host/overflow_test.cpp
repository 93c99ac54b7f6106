// Values beyond the ten digits through the built program, as a user meets
// them: the state line, the tape, and the error indicator's cell in the
// screenshot, each script ending with a key that paints the panel again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/zqcal.h"
#include "calculator/zqcal_data.h"
#include "host/tape.h"
#include "run_binary.h"
#include "tests/support/png_reading.h"

namespace host {
namespace {

namespace fs = std::filesystem;

constexpr int kRowPixels = 16;  // a text row of the calculator's 25-row screen

// The pixels of text row y from column x0 to x1.
std::vector<std::array<std::uint8_t, 3>> row(const Image& image, int x0, int x1, int y) {
    std::vector<std::array<std::uint8_t, 3>> c;
    for (int r = 0; r < kRowPixels; ++r)
        for (int x = 8 * (x0 - 1); x < 8 * x1; ++x) {
            const std::uint8_t* p = image.pixel(x, kRowPixels * (y - 1) + r);
            c.push_back({p[0], p[1], p[2]});
        }
    return c;
}

// The 16 x 32 pixels of the big glyph cell at text cell (x, y), as
// ZQcal_putf places it.
std::vector<std::array<std::uint8_t, 3>> cell(const Image& image, int x, int y) {
    std::vector<std::array<std::uint8_t, 3>> c;
    const int top = kRowPixels * (y - 1) - 1, left = 8 * (x - 1);
    for (int r = 0; r < 32; ++r)
        for (int i = 0; i < 16; ++i) {
            const std::uint8_t* p = image.pixel(left + i, top + r);
            c.push_back({p[0], p[1], p[2]});
        }
    return c;
}

int number_after(const std::string& line, const std::string& key) {
    const std::size_t at = line.find("\"" + key + "\": ");
    return at == std::string::npos ? -1 : std::stoi(line.substr(at + key.size() + 4));
}

struct Case {
    const char* keys;
    const char* state;              // the state line
    std::vector<std::string> tape;  // the tape's lines (its last ones when `tail`)
    bool indicator;                 // the error indicator in its cell
    bool tail = false;
    bool memory_row = false;  // the memory text's row as at a fresh start (memory 0, no operator)
};

// A folder of the user's own with formula keys of its own: a product beyond
// a double, two syntax errors before any operand, a square.
struct UserFolder {
    fs::path dir = fs::temp_directory_path() / ("zq_overflow_" + std::to_string(::getpid()));

    UserFolder() {
        fs::create_directories(dir / "zqcalc");
        std::string big = "E";
        for (int i = 0; i < 30; ++i) big += "*E";
        std::ofstream(dir / "zqcalc" / "zqcalc.def", std::ios::binary)
            << "zqcalc_F1 BIG  " << big << "\r\nzqcalc_F2 DOT  .5+1\r\nzqcalc_F3 PAR  )\r\nzqcalc_F4 SQ   E*E\r\n";
    }
    ~UserFolder() { fs::remove_all(dir); }
};

struct Seen {
    std::string state;
    std::vector<std::string> tape;
    Image picture;
};

Seen run(const UserFolder& user, const std::string& keys) {
    const fs::path shot = user.dir / "shot.png";
    const auto r = testing::run_zqcalc(
        {"--headless", "--keys", keys, "--tape", "-", "--print-state", "--screenshot", shot.string()},
        {"PATH=/usr/bin:/bin", "HOME=" + user.dir.string(), "XDG_CONFIG_HOME=" + user.dir.string()});
    EXPECT_EQ(r.status, 0) << keys << "\n" << r.err;
    Seen out;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) out.tape.push_back(line);
    if (!out.tape.empty()) {
        out.state = out.tape.back();
        out.tape.pop_back();
    }
    const auto picture = testing::read_png(shot);
    EXPECT_TRUE(picture.has_value()) << keys;
    if (picture) out.picture = *picture;
    return out;
}

std::string L(const char* number, const char* mark) { return tape_line(number, mark); }
std::string rule(const char* name) { return std::string(Tape::kNumberWidth, '-') + " " + name; }
const char* const T = "\u2731";
const char* const TIMES = "\u00d7";
const char* const DIVIDE = "\u00f7";

// The four operations' way past a double: the constant factor kept whole
// grows by ten digits with every round of "× AC √ 9999999999 =".
std::string past_a_double() {
    std::string keys = "9999999999*9999999999=";
    for (int i = 0; i < 29; ++i) keys += "*{HOME}~9999999999=";
    return keys + "=";
}

TEST(EndToEnd, BeyondTenDigitsWholeRegistersTheIndicatorOnEveryRepaintAndNoPlausibleNumber) {
    const UserFolder user;
    const std::string chain = past_a_double();
    const Case cases[] = {
        // The indicator and the exponent on the second picture too: another
        // "=", a window move, a number typed while locked.
        {"0.0001/3==",
         R"({"display": "3.333333333e-05", "entry": "3.", "accumulator": "3.333333333e-05", "saved": "3.", "memory": "0.", "tax": 3, "operation": 25, "display_mode": 1, "error": 1, "x": 17, "y": 6, "value": null})",
         {L("0.0001", DIVIDE), L("3.", "="), L("3.333333333e-05", "E")}, true},
        {"0.0001/3={RIGHT}",
         R"({"display": "3.333333333e-05", "entry": "3.", "accumulator": "3.333333333e-05", "saved": "3.", "memory": "0.", "tax": 3, "operation": 25, "display_mode": 1, "error": 1, "x": 18, "y": 6, "value": null})",
         {L("0.0001", DIVIDE), L("3.", "="), L("3.333333333e-05", "E")}, true},
        {"0.0001/3=5",
         R"({"display": "5.", "entry": "5.", "accumulator": "3.333333333e-05", "saved": "3.", "memory": "0.", "tax": 3, "operation": 25, "display_mode": 0, "error": 1, "x": 17, "y": 6, "value": null})",
         {L("0.0001", DIVIDE), L("3.", "="), L("3.333333333e-05", "E")}, true},
        // The constant factor saved while locked is the whole value: it errs again.
        {"99999999*99999999=*{HOME}4~==",
         R"({"display": "1.99999996e+16", "entry": "9.9999998e+15", "accumulator": "1.99999996e+16", "saved": "9.9999998e+15", "memory": "0.", "tax": 3, "operation": 25, "display_mode": 1, "error": 1, "x": 17, "y": 6, "value": null})",
         {L("99999999.", TIMES), L("99999999.", "="), L("9.9999998e+15", "E"), rule("AC"), L("4.", "\u221a"),
          L("2.", T), L("9.9999998e+15", "K\u00d7"), L("1.99999996e+16", "E")},
         true},
        // So does the memory after CE, recalled as the operand of "=".
        {"9999999999*9999999999{ROLLUP}{HELP}2+3={INS}==",
         R"({"display": "9.999999998e+19", "entry": "9.999999998e+19", "accumulator": "9.999999998e+19", "saved": "3.", "memory": "9.999999998e+19", "tax": 3, "operation": 25, "display_mode": 1, "error": 1, "x": 17, "y": 6, "value": null})",
         {L("9999999999.", TIMES), L("9999999999.", "="), L("9.999999998e+19", "M+"), L("9.999999998e+19", "E"),
          rule("CE"), L("2.", "+"), L("3.", "="), L("5.", T), L("9.999999998e+19", "RM"),
          L("9.999999998e+19", "K+"), L("9.999999998e+19", "E")},
         true},
        // A formula result in exponent form, kept whole.
        {"100000{F4}=",
         R"({"display": "1e+10", "entry": "100000.", "accumulator": "1e+10", "saved": "100000.", "memory": "0.", "tax": 3, "operation": 0, "display_mode": 1, "error": 1, "x": 17, "y": 6, "value": null})",
         {L("100000.", "SQ"), L("1e+10", "E")}, true},
        // Beyond a double: the error state with the indicator, the
        // accumulator keeping its text.
        {"9999999999{F1}=",
         R"({"display": "0.", "entry": "9999999999.", "accumulator": "0.", "saved": "9999999999.", "memory": "0.", "tax": 3, "operation": 0, "display_mode": 1, "error": 1, "x": 17, "y": 6, "value": null})",
         {L("9999999999.", "BIG"), L("0.", "E")}, true},
        {chain.c_str(),
         R"({"display": "9.99999997e+299", "entry": "9999999999.", "accumulator": "9.99999997e+299", "saved": "9.99999997e+299", "memory": "0.", "tax": 3, "operation": 25, "display_mode": 1, "error": 1, "x": 17, "y": 6, "value": null})",
         {L("9999999999.", "="), L("9.99999997e+299", "K\u00d7"), L("9.99999997e+299", "E")}, true, true},
        // A syntax error before any operand: no error state, the accumulator
        // unchanged and shown.
        {"2{F2}{RIGHT}",
         R"({"display": "0.", "entry": "2.", "accumulator": "0.", "saved": "0.", "memory": "0.", "tax": 3, "operation": 0, "display_mode": 1, "error": 0, "x": 18, "y": 6, "value": 0})",
         {L("2.", "DOT"), L("0.", T)}, false},
        {"7+{F3}",
         R"({"display": "7.", "entry": "7.", "accumulator": "7.", "saved": "0.", "memory": "0.", "tax": 3, "operation": 22, "display_mode": 1, "error": 0, "x": 17, "y": 6, "value": 7})",
         {L("7.", "+"), L("7.", "PAR"), L("7.", T)}, false},
        // CM after a memory text longer than the memory box.
        {"9999999999{ROLLUP}2345678912{ROLLUP}{DEL}",
         R"({"display": "2345678912.", "entry": "2345678912.", "accumulator": "2345678912.", "saved": "0.", "memory": "0.", "tax": 3, "operation": 0, "display_mode": 1, "error": 0, "x": 17, "y": 6, "value": 2345678912})",
         {L("9999999999.", "M+"), L("2345678912.", "M+"), L("1.234567891e+10", "CM")}, false, false, true},
    };

    ZQcal_font_set();
    const Seen start = run(user, "");
    const auto blank = cell(start.picture, 17 + 5, 6);
    for (const Case& c : cases) {
        const std::string what = std::string(c.keys).substr(0, 60);
        const Seen r = run(user, c.keys);
        EXPECT_EQ(r.state, c.state) << what;
        if (c.tail) {
            ASSERT_GE(r.tape.size(), c.tape.size()) << what;
            EXPECT_EQ(std::vector<std::string>(r.tape.end() - static_cast<std::ptrdiff_t>(c.tape.size()), r.tape.end()),
                      c.tape)
                << what;
        } else {
            EXPECT_EQ(r.tape, c.tape) << what;
        }

        // Every cell the longest memory text reaches, up to the memory box's "0.".
        if (c.memory_row) {
            EXPECT_TRUE(row(r.picture, 17 + 22, 17 + 38, 7) == row(start.picture, 17 + 22, 17 + 38, 7))
                << what << ": characters left beside the memory box";
        }

        // The indicator's cell: exactly the ink of its glyph over the panel
        // of a fresh start, or the fresh start's cell unchanged.
        const auto got = cell(r.picture, number_after(r.state, "x") + 5, number_after(r.state, "y"));
        if (!c.indicator) {
            EXPECT_TRUE(got == blank) << what << ": the indicator's cell is not blank";
            continue;
        }
        const unsigned char* glyph = ZQcal_font[25];
        int inked = 0, ink_index = -1;
        for (int i = 0; i < 16 * 32; ++i) {
            const bool bit = (glyph[i / 8] & (0x80 >> (i % 8))) != 0;
            if (!bit) {
                EXPECT_TRUE(got[i] == blank[i]) << what << ": ink outside the glyph at pixel " << i;
                continue;
            }
            if (ink_index < 0) ink_index = i;
            inked += got[i] == got[ink_index] && got[i] != blank[i];
        }
        ASSERT_GE(ink_index, 0);
        int bits = 0;
        for (int i = 0; i < 64; ++i) bits += __builtin_popcount(glyph[i]);
        EXPECT_EQ(inked, bits) << what;
    }
}

}  // namespace
}  // namespace host
