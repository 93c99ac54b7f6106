// The tape fed arbitrary register pairs: arbitrary key maps, formula-key
// labels and programs, key codes and the registers before and after each
// key. What it promises: at most four lines a key, each valid UTF-8 without
// a control character (a label's are written as escapes), the number
// right-aligned in its 17 columns and a mark after one blank; every number is
// one of the registers as given (the tax rate for a rate set), never one
// computed.
//
// Input: 37 bytes of key map, 10 x 4 bytes of labels (Shift-JIS), 10 x 2
// bytes of formula programs, then per key two bytes of key code and the
// registers before and after: for each of the five register texts a length
// byte and that many bytes (each picks a character of a register's
// alphabet), then tax (2 bytes), operation, display mode and error (a byte
// each).
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/zqcal.h"
#include "fuzz/fuzz_support.h"
#include "host/number_text.h"
#include "host/state_line.h"
#include "host/tape.h"

namespace {

constexpr std::string_view kAlphabet = "0123456789.-+eE";

std::string register_text(zq_fuzz::Bytes& in) {
    std::string s;
    const int length = in.next() % 18;
    for (int i = 0; i < length; ++i) s += kAlphabet[in.next() % kAlphabet.size()];
    return s;
}

host::CalculatorState state(zq_fuzz::Bytes& in) {
    host::CalculatorState s;
    for (std::string* r : {&s.display, &s.entry, &s.accumulator, &s.saved, &s.memory}) *r = register_text(in);
    s.tax = static_cast<std::int16_t>(in.next() | in.next() << 8);
    s.operation = in.next() % 45 - 1;
    s.display_mode = in.next() & 1;
    s.error = in.next() & 1;
    return s;
}

bool valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

const char kPrograms[] = "$T$X$x%~E*+1 ";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zq_fuzz::Bytes in(data, size);
    for (int& k : ZQck) k = in.next();
    for (auto& label : ZQcf) {
        for (int i = 0; i < 4; ++i) label[i] = static_cast<char>(in.next());
        label[4] = 0;
    }
    for (auto& program : ZQcp) {
        program[0] = kPrograms[in.next() % (sizeof kPrograms - 1)];
        program[1] = kPrograms[in.next() % (sizeof kPrograms - 1)];
        program[2] = 0;
    }

    std::vector<std::string> lines;
    host::Tape tape([&](std::string_view line) { lines.emplace_back(line); });
    for (int keys = 0; !in.empty() && keys < 64; ++keys) {
        const std::uint16_t code = static_cast<std::uint16_t>(in.next() | in.next() << 8);
        const host::CalculatorState before = state(in), after = state(in);
        lines.clear();
        tape.key_taken(code, before, after);

        zq_fuzz::check(lines.size() <= 4, "more than four lines for one key");
        std::set<std::string, std::less<>> numbers{"", std::string(host::Tape::kNumberWidth, '-'), std::to_string(after.tax)};
        for (const auto* s : {&before, &after})
            for (const std::string* r : {&s->display, &s->entry, &s->accumulator, &s->saved, &s->memory})
                numbers.emplace(host::tape_number(*r));
        for (const std::string& line : lines) {
            zq_fuzz::check(valid_utf8(line), "a line that is not UTF-8", line);
            for (const char c : line)
                zq_fuzz::check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "a control character on the tape", line);
            const std::size_t width = host::Tape::kNumberWidth;
            zq_fuzz::check(line.size() > width + 1 && line[width] == ' ', "a line without its number column", line);
            std::string_view number(line.data(), width);
            while (!number.empty() && number.front() == ' ') number.remove_prefix(1);
            zq_fuzz::check(number.find(' ') == std::string_view::npos, "a number not right-aligned", line);
            zq_fuzz::check(numbers.count(number) == 1, "a number that is none of the registers", line);
        }
    }
    return 0;
}
