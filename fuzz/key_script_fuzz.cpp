// The key-script reader on arbitrary bytes, as --keys (one line) and as
// --keys-file (line breaks skipped). What it promises: a script it takes
// means exactly its steps (written back in the notation, as {CODE XXXX} and
// {WAIT N}, it reads as the same steps; a printable character types the key
// key_of_character gives), waits are within {WAIT 999999999}; a script it
// refuses is refused with a message that names a place inside it; a script
// without line breaks reads the same either way.
//
// Input: one flag byte (bit 0: as a file), then the script.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "host/key_script.h"

namespace {

using host::ScriptStep;

struct Reading {
    std::optional<std::vector<ScriptStep>> steps;
    std::string error;
};

Reading read(std::string_view script, bool file) {
    Reading r;
    try {
        r.steps = host::parse_key_script(script, file);
    } catch (const host::ScriptError& e) {
        r.error = e.what();
    }
    return r;
}

// The steps in the notation, one braced name each.
std::string written(const std::vector<ScriptStep>& steps) {
    std::string s;
    char buf[48];
    for (const ScriptStep& step : steps) {
        if (step.kind == ScriptStep::Kind::Key) {
            std::snprintf(buf, sizeof buf, "{CODE %04X}", step.code);
        } else {
            std::snprintf(buf, sizeof buf, "{WAIT %lld.%06lld}", static_cast<long long>(step.wait / 1000000),
                          static_cast<long long>(step.wait % 1000000));
        }
        s += buf;
    }
    return s;
}

// "key script, character N: ..." or "key script, line L, column C: ...",
// the place within the script (or just past its end).
void check_place(const std::string& error, std::string_view script, bool file) {
    unsigned long a = 0, b = 0;
    int used = 0;
    if (file) {
        zq_fuzz::check(std::sscanf(error.c_str(), "key script, line %lu, column %lu: %n", &a, &b, &used) == 2 && used > 0,
                       "error without its line and column", error);
        std::size_t lines = 1;
        for (char c : script) lines += c == '\n';
        zq_fuzz::check(a >= 1 && a <= lines && b >= 1 && b <= script.size() + 1, "error place outside the script", error);
    } else {
        zq_fuzz::check(std::sscanf(error.c_str(), "key script, character %lu: %n", &a, &used) == 1 && used > 0,
                       "error without its character", error);
        zq_fuzz::check(a >= 1 && a <= script.size() + 1, "error place outside the script", error);
    }
    zq_fuzz::check(error.size() > static_cast<std::size_t>(used), "error that says nothing", error);
}

constexpr host::ScriptStep::Kind kKey = ScriptStep::Kind::Key;
constexpr long long kLongestWait = 999999999LL * 1000000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const bool file = data[0] & 1;
    const std::string_view script(reinterpret_cast<const char*>(data + 1), size - 1);

    const Reading r = read(script, file);
    if (!r.steps) {
        check_place(r.error, script, file);
    } else {
        const std::vector<ScriptStep>& steps = *r.steps;
        zq_fuzz::check(steps.size() <= script.size(), "more steps than bytes");
        bool braces = false;
        for (const ScriptStep& s : steps) {
            if (s.kind != kKey) zq_fuzz::check(s.wait >= 0 && s.wait <= kLongestWait + 1000000, "wait out of range");
        }
        // Without braces, every byte but a skipped line break is the key of its character.
        for (char c : script) braces = braces || c == '{';
        if (!braces) {
            std::size_t i = 0;
            for (char c : script) {
                if (file && (c == '\n' || c == '\r')) continue;
                const auto code = host::key_of_character(c);
                zq_fuzz::check(code && i < steps.size() && steps[i].kind == kKey && steps[i].code == *code,
                               "a character that does not type its key");
                ++i;
            }
            zq_fuzz::check(i == steps.size(), "steps beside the characters");
        }
        // Written back in the notation, the same steps (a wait to the microsecond).
        const Reading again = read(written(steps), false);
        zq_fuzz::check(again.steps.has_value(), "steps that do not read back", again.error);
        zq_fuzz::check(again.steps->size() == steps.size(), "steps that read back as others");
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const ScriptStep& a = steps[i];
            const ScriptStep& b = (*again.steps)[i];
            zq_fuzz::check(a.kind == b.kind && a.code == b.code && std::llabs(a.wait - b.wait) <= 1,
                           "a step that reads back as another", written({a}) + " " + written({b}));
        }
    }

    // A script without line breaks reads alike as --keys and as a file.
    if (script.find_first_of("\r\n") == std::string_view::npos) {
        const Reading other = read(script, !file);
        zq_fuzz::check(other.steps.has_value() == r.steps.has_value(), "one reading takes what the other refuses");
        if (r.steps) zq_fuzz::check(*other.steps == *r.steps, "the two readings differ");
    }
    return 0;
}
