#include "host/host_to_dos.h"
#include "host/messages.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>

#include "host/cp932.h"
#include "host/iconv_codec.h"

namespace host {

namespace {

constexpr int kScreenRows = 24;  // row 25 is the function-key line
constexpr int kColumns = 80;

constexpr std::array<std::string_view, 6> kPathVariables{"PATH", "ZQDEF", "ZQ_TMP", "TMP", "TEMP", "COMSPEC"};

bool is_lead_byte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool is_trail_byte(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

// Where Shift-JIS breaks: a byte no character starts with (80h, A0h, FDh-FFh),
// or a lead byte without its trail; npos when the text is all Shift-JIS.
std::size_t first_bad_shift_jis(std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (is_lead_byte(c)) {
            if (i + 1 >= s.size() || !is_trail_byte(static_cast<unsigned char>(s[i + 1]))) return i;
            ++i;
        } else if (c == 0x80 || c == 0xA0 || c >= 0xFD) {
            return i;
        }
    }
    return std::string_view::npos;
}

// The well-formed UTF-8 character `s` starts with, and its code point.
std::optional<std::pair<std::string, char32_t>> utf8_character(std::string_view s) {
    if (s.empty()) return std::nullopt;
    const auto lead = static_cast<unsigned char>(s[0]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || length > s.size()) return std::nullopt;
    const std::string character(s.substr(0, length));
    const auto code = cp932::utf32le_from_utf8(character);
    if (!code || code->size() != 4) return std::nullopt;
    const auto* u = reinterpret_cast<const unsigned char*>(code->data());
    return std::pair{character, static_cast<char32_t>(u[0] | u[1] << 8 | u[2] << 16 | static_cast<char32_t>(u[3]) << 24)};
}

int line_at(std::string_view s, std::size_t offset) {
    return 1 + static_cast<int>(std::count(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

}  // namespace

std::string dos_path(std::string_view host_path) {
    if (host_path.empty() || host_path.front() != '/') return std::string(host_path);
    std::string out = "C:";
    for (char c : host_path) out += c == '/' ? '\\' : c;
    return out;
}

std::vector<std::string> dos_environment(const char* const* host_environment) {
    std::vector<std::string> env;
    for (const char* const* e = host_environment; e != nullptr && *e != nullptr; ++e) {
        const std::string_view entry(*e);
        const std::size_t eq = entry.find('=');
        if (eq == std::string_view::npos || eq == 0) continue;
        const std::string_view name = entry.substr(0, eq);
        const std::string_view value = entry.substr(eq + 1);
        bool is_path = false;
        for (auto v : kPathVariables) is_path = is_path || v == name;
        if (!is_path) {
            env.emplace_back(entry);
            continue;
        }
        std::string converted;
        if (name == "PATH") {
            std::size_t start = 0;
            for (;;) {
                const std::size_t colon = value.find(':', start);
                if (start > 0) converted += ';';
                converted += dos_path(value.substr(start, colon == std::string_view::npos ? colon : colon - start));
                if (colon == std::string_view::npos) break;
                start = colon + 1;
            }
        } else {
            converted = dos_path(value);
        }
        env.push_back(std::string(name) + "=" + converted);
    }
    return env;
}

std::vector<std::string> screen_lines(std::string_view utf8) {
    const IconvCodec to_sjis("CP932", "UTF-8");
    std::vector<std::string> lines;
    std::size_t start = 0;
    int number = 1;
    while (start < utf8.size() && number <= kScreenRows) {
        std::size_t end = utf8.find('\n', start);
        if (end == std::string_view::npos) end = utf8.size();
        std::string_view line = utf8.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::size_t bad = 0;
        const auto sjis = to_sjis.convert(line, &bad);
        if (!sjis) {
            throw ScreenTextError(format(_("line {1}, byte {2}: not UTF-8, or a character the PC-9801 cannot show"),
                                         {std::to_string(number), std::to_string(bad + 1)}));
        }
        // Cut at 80 columns, never between the two bytes of a kanji.
        std::size_t cut = 0;
        int column = 0;
        while (cut < sjis->size()) {
            const int width = is_lead_byte(static_cast<unsigned char>((*sjis)[cut])) ? 2 : 1;
            if (column + width > kColumns) break;
            column += width;
            cut += static_cast<std::size_t>(width);
        }
        lines.push_back(sjis->substr(0, std::min(cut, sjis->size())));
        start = end + 1;
        ++number;
    }
    return lines;
}

DosText dos_text(std::string_view bytes) {
    static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    const bool marked = bytes.starts_with(kByteOrderMark);
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) return {};

    // UTF-8 is asked first: Japanese in UTF-8 is mostly well-formed Shift-JIS
    // too ("半分" is E5 8D 8A E5 88 86), while Shift-JIS text is almost never
    // well-formed UTF-8 (most kanji begin with a byte from 81h-9Fh, which
    // cannot begin a UTF-8 character).
    const std::size_t skip = marked ? kByteOrderMark.size() : 0;
    const std::string_view utf8 = bytes.substr(skip);
    // Converted in one pass through the code page's tables, which hold what
    // iconv holds (iconv's small steps cost a thousand times more); only
    // when that fails is the text read again to see whether it is UTF-8.
    std::size_t bad_utf8 = 0;
    if (auto sjis = cp932::from_utf8(utf8, &bad_utf8)) return DosText{std::move(sjis), 0};
    const std::size_t malformed = cp932::first_malformed_utf8(utf8);
    if (marked || malformed == std::string_view::npos) {
        DosText text{std::nullopt, line_at(bytes, skip + bad_utf8)};
        // Well-formed (unless a mark alone said UTF-8): the character there lacks a Shift-JIS form.
        if (const auto one = utf8_character(utf8.substr(bad_utf8))) std::tie(text.missing, text.missing_code) = *one;
        return text;
    }
    bad_utf8 = malformed;
    const std::size_t bad_sjis = first_bad_shift_jis(bytes);
    if (bad_sjis == std::string_view::npos) return {};
    // Neither: the line where it stops being what it looked like most.
    return DosText{std::nullopt, line_at(bytes, std::max(bad_sjis, bad_utf8))};
}

}  // namespace host
