// The host's command line on arbitrary arguments (the input split at NUL
// bytes). What it promises: a command line it takes is refused again by
// nothing and means the same written back in its plainest form (each option
// once, its value as the next argument, "--", the program's arguments); the
// program's arguments are the given arguments in their order; a scale is
// 1-16; a key script comes one way only. A refusal is a UsageError with a
// message.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "host/options.h"

namespace {

std::vector<std::string> written(const host::Options& o) {
    std::vector<std::string> args;
    const auto flag = [&](bool on, const char* name) {
        if (on) args.emplace_back(name);
    };
    const auto value = [&](const std::optional<std::string>& v, const char* name) {
        if (!v) return;
        args.emplace_back(name);
        args.push_back(*v);
    };
    flag(o.headless, "--headless");
    value(o.keys, "--keys");
    value(o.keys_file, "--keys-file");
    value(o.screenshot, "--screenshot");
    flag(o.print_state, "--print-state");
    value(o.screen, "--screen");
    value(o.tape, "--tape");
    if (o.scale != 0) value(std::to_string(o.scale), "--scale");
    flag(o.aspect, "--aspect");
    flag(o.compact, "--compact");
    flag(o.help, "--help");
    flag(o.version, "--version");
    args.emplace_back("--");
    args.insert(args.end(), o.program_args.begin(), o.program_args.end());
    return args;
}

bool same(const host::Options& a, const host::Options& b) {
    return a.headless == b.headless && a.keys == b.keys && a.keys_file == b.keys_file && a.screenshot == b.screenshot &&
           a.print_state == b.print_state && a.screen == b.screen && a.tape == b.tape && a.scale == b.scale &&
           a.aspect == b.aspect && a.compact == b.compact && a.help == b.help && a.version == b.version &&
           a.program_args == b.program_args;
}

// Whether `part` is `whole` with some elements left out.
bool subsequence(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
    std::size_t i = 0;
    for (const auto& w : whole)
        if (i < part.size() && part[i] == w) ++i;
    return i == part.size();
}

// A value the command line holds: an argument, or what follows the "=" of one.
bool given(const std::optional<std::string>& v, const std::vector<std::string>& args) {
    if (!v) return true;
    for (const auto& a : args) {
        if (a == *v) return true;
        const std::size_t eq = a.find('=');
        if (eq != std::string::npos && a.compare(eq + 1, std::string::npos, *v) == 0) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (std::size_t start = 0; start <= bytes.size();) {
        const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
        args.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
        if (args.size() > 64) break;
    }
    if (size == 0) args.clear();

    host::Options o;
    try {
        o = host::parse_options(args);
    } catch (const host::UsageError& e) {
        zq_fuzz::check(std::string_view(e.what()).size() > 8, "a refusal without a reason");
        return 0;
    }
    zq_fuzz::check(o.scale == 0 || (o.scale >= 1 && o.scale <= 16), "scale out of range", std::to_string(o.scale));
    zq_fuzz::check(!(o.keys && o.keys_file), "a key script given both ways");
    zq_fuzz::check(subsequence(o.program_args, args), "program arguments not the given ones in order");
    for (const auto* v : {&o.keys, &o.keys_file, &o.screenshot, &o.screen, &o.tape})
        zq_fuzz::check(given(*v, args), "a value the command line does not hold", v->value_or(""));

    const std::vector<std::string> again_args = written(o);
    host::Options again;
    try {
        again = host::parse_options(again_args);
    } catch (const host::UsageError& e) {
        zq_fuzz::fail("the plainest form refused", e.what());
    }
    zq_fuzz::check(same(o, again), "the plainest form means something else");
    return 0;
}
