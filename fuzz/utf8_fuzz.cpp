// The UTF-8 readers on arbitrary bytes: a definition file read for the
// program (dos_text) and the --screen text (screen_lines). What they
// promise: ASCII stays as it is; text taken as UTF-8 comes out as Shift-JIS
// that reads back as UTF-8 again, no longer than it was; text that is
// neither names a line of it, and a character without a Shift-JIS form is
// that character, on that line, and has none; the screen text is at most 24
// lines of at most 80 columns of Shift-JIS, or refused naming a line.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "host/host_to_dos.h"
#include "host/iconv_codec.h"

namespace {

bool lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool trail(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

// Shift-JIS, and its width in columns.
bool shift_jis(std::string_view s, int* columns = nullptr) {
    int width = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (lead(c)) {
            if (i + 1 >= s.size() || !trail(static_cast<unsigned char>(s[i + 1]))) return false;
            ++i;
            width += 2;
        } else if (c == 0x80 || c == 0xA0 || c >= 0xFD) {
            return false;
        } else {
            ++width;
        }
    }
    if (columns != nullptr) *columns = width;
    return true;
}

int lines_in(std::string_view s) { return 1 + static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

// The text of line `n` (from 1).
std::string_view line(std::string_view s, int n) {
    std::size_t start = 0;
    for (int i = 1; i < n; ++i) start = s.find('\n', start) + 1;
    return s.substr(start, s.find('\n', start) - start);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    static const host::IconvCodec from_utf8("UTF-32LE", "UTF-8"), to_sjis("CP932", "UTF-8"), back("UTF-8", "CP932");
    const bool marked = bytes.starts_with("\xEF\xBB\xBF");
    const std::string_view body = bytes.substr(marked ? 3 : 0);
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });

    const host::DosText text = host::dos_text(bytes);
    if (ascii) zq_fuzz::check(!text.sjis && text.bad_line == 0, "ASCII not left as it is");
    if (text.sjis) {
        zq_fuzz::check(text.bad_line == 0 && text.missing.empty(), "converted and refused at once");
        zq_fuzz::check(from_utf8.convert(body).has_value(), "converted text that was no UTF-8");
        zq_fuzz::check(shift_jis(*text.sjis), "converted text that is no Shift-JIS");
        zq_fuzz::check(text.sjis->size() <= body.size(), "converted text longer than it was");
        zq_fuzz::check(back.convert(*text.sjis).has_value(), "converted text that does not read back");
    } else if (text.bad_line == 0) {
        zq_fuzz::check(shift_jis(bytes), "text taken as it is that is no Shift-JIS");
        zq_fuzz::check(!marked, "text marked as UTF-8 taken as it is");
    } else {
        zq_fuzz::check(text.bad_line >= 1 && text.bad_line <= lines_in(bytes), "a bad line outside the text",
                       std::to_string(text.bad_line));
        zq_fuzz::check(text.missing.empty() || from_utf8.convert(body) || marked, "a missing character in no UTF-8");
    }
    if (!text.missing.empty()) {
        const std::string_view where = line(bytes, text.bad_line);
        zq_fuzz::check(where.find(text.missing) != std::string_view::npos, "the missing character is not on its line");
        const auto code = from_utf8.convert(text.missing);
        zq_fuzz::check(code && code->size() == 4, "the missing character is not one character");
        const auto* u = reinterpret_cast<const unsigned char*>(code->data());
        const char32_t value = u[0] | u[1] << 8 | u[2] << 16 | static_cast<char32_t>(u[3]) << 24;
        zq_fuzz::check(value == text.missing_code, "the missing character's code point is another");
        zq_fuzz::check(!to_sjis.convert(text.missing), "the missing character has a Shift-JIS form");
    }

    try {
        const auto rows = host::screen_lines(bytes);
        zq_fuzz::check(rows.size() <= 24, "more than 24 screen rows");
        for (const std::string& row : rows) {
            int columns = 0;
            zq_fuzz::check(shift_jis(row, &columns), "a screen row that is no Shift-JIS");
            zq_fuzz::check(columns <= 80, "a screen row wider than 80 columns");
        }
    } catch (const host::ScreenTextError& e) {
        int n = 0;
        zq_fuzz::check(std::sscanf(e.what(), "line %d", &n) == 1 && n >= 1 && n <= std::min(24, lines_in(bytes)),
                       "a refusal that names no line of the text", e.what());
    }
    return 0;
}
