// The page's calls for its formula-key editor: the ten keys as the running
// calculator read them, one key checked as the calculator reads it (its
// formula in words, an example worked out with the rate in use, what keeps
// it from being read), a text's length in Shift-JIS, and a definition file
// as the calculator reads it, in UTF-8. Text crosses as UTF-8 that stays
// valid until the next call.
#include <emscripten.h>

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "host/definition_check.h"
#include "host/host_to_dos.h"
#include "host/iconv_codec.h"
#include "host/key_help.h"
#include "host/program_data.h"
#include "host/state_line.h"

namespace {

std::string& text() {
    static std::string t;
    return t;
}

std::string trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(" \t") - first + 1));
}

const host::IconvCodec& to_utf8() {
    static const host::IconvCodec codec("UTF-8", "CP932");
    return codec;
}

// One line of the calculator's Shift-JIS as UTF-8, or nothing when a byte of
// it has no character.
std::optional<std::string> utf8_line(std::string_view sjis) { return to_utf8().convert(sjis); }

}  // namespace

extern "C" {

// [{"label": "税込", "formula": "E*(100+T)/100"}, ...]: F1 to F10 as the
// running calculator read them (blanks at the ends dropped; "" for none).
EMSCRIPTEN_KEEPALIVE const char* zqweb_formula_keys() {
    std::string out = "[";
    for (int slot = 0; slot < host::program::kFormulaKeys; ++slot) {
        const auto utf8 = [](std::string_view sjis) { return utf8_line(sjis).value_or(""); };
        out += std::string(slot ? ", " : "") + "{\"label\": " +
               host::json_string(trimmed(utf8(host::program::formula_label(slot)))) + ", \"formula\": " +
               host::json_string(trimmed(utf8(host::program::formula_program(slot)))) + "}";
    }
    text() = out + "]";
    return text().c_str();
}

// A formula key with UTF-8 `label` and `formula` as the help shows it, with
// the running calculator's rate: {"gloss", "action", "reading", "example",
// "fault"}; "fault" says why the calculator cannot read the formula whole
// ("" when it can).
EMSCRIPTEN_KEEPALIVE const char* zqweb_formula_check(const char* label, const char* formula) {
    const host::FormulaHelp help = host::formula_help(label, formula);
    text() = "{\"gloss\": " + host::json_string(help.gloss) + ", \"action\": " + host::json_string(help.action) +
             ", \"reading\": " + host::json_string(help.reading) + ", \"example\": " + host::json_string(help.example) +
             ", \"fault\": " + host::json_string(host::formula_fault(formula)) + "}";
    return text().c_str();
}

// {"bytes": N, "missing": ""}: UTF-8 `utf8` in Shift-JIS (the Windows code
// page, as the calculator reads a UTF-8 file) takes N bytes; or "missing",
// its first character without a Shift-JIS form (then N is -1).
EMSCRIPTEN_KEEPALIVE const char* zqweb_sjis_length(const char* utf8) {
    static const host::IconvCodec to_sjis("CP932", "UTF-8");
    const std::string_view in(utf8);
    std::size_t bad = 0;
    if (const auto sjis = to_sjis.convert(in, &bad)) {
        text() = "{\"bytes\": " + std::to_string(sjis->size()) + ", \"missing\": \"\"}";
    } else {
        std::size_t end = bad + 1;  // the whole character at `bad`
        while (end < in.size() && (static_cast<unsigned char>(in[end]) & 0xC0) == 0x80) ++end;
        text() = "{\"bytes\": -1, \"missing\": " + host::json_string(in.substr(bad, end - bad)) + "}";
    }
    return text().c_str();
}

// {"lines": [..], "lost": N}: the definition file at `path` as the
// calculator reads it (UTF-8 or Shift-JIS), its lines in UTF-8 without
// their line ends; N lines whose bytes are no text are left out.
EMSCRIPTEN_KEEPALIVE const char* zqweb_definition_lines(const char* path) {
    std::string bytes;
    if (std::FILE* f = std::fopen(path, "rb")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
        std::fclose(f);
    }
    const host::DosText dos = host::dos_text(bytes);
    const std::string_view sjis = dos.sjis ? std::string_view(*dos.sjis) : std::string_view(bytes);
    std::string out = "{\"lines\": [";
    int lost = 0, kept = 0;
    for (std::size_t at = 0; at < sjis.size();) {
        std::size_t end = sjis.find('\n', at);
        if (end == std::string_view::npos) end = sjis.size();
        std::string_view line = sjis.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const auto utf8 = line.find('\0') == std::string_view::npos ? utf8_line(line) : std::nullopt;
        if (!utf8) {
            ++lost;
            continue;
        }
        out += (kept++ ? ", " : "") + host::json_string(*utf8);
    }
    text() = out + "], \"lost\": " + std::to_string(lost) + "}";
    return text().c_str();
}

}  // extern "C"
