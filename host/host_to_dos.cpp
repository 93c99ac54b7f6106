#include "host/host_to_dos.h"

#include <algorithm>
#include <array>

#include "host/iconv_codec.h"

namespace host {

namespace {

constexpr int kScreenRows = 24;  // row 25 is the function-key line
constexpr int kColumns = 80;

constexpr std::array<std::string_view, 6> kPathVariables{"PATH", "ZQDEF", "ZQ_TMP", "TMP", "TEMP", "COMSPEC"};

bool is_lead_byte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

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
            throw ScreenTextError("line " + std::to_string(number) + ", byte " + std::to_string(bad + 1) +
                                  ": not UTF-8, or a character the PC-9801 cannot show");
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

}  // namespace host
