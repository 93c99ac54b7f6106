// Key scripts: each character types the key of the PC-9801 keyboard that
// produces it, {NAME} names a key, {WAIT N} lets N seconds pass without a key,
// {CODE XXXX} types a raw 16-bit key code. Key codes are as the keyboard BIOS
// stores them: scan code (the key's number) x 256 + character code.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "pc98/clock.h"

namespace host {

// The longest one {WAIT N} may be.
inline constexpr double kMaxWaitSeconds = 999999999;

struct ScriptStep {
    enum class Kind : std::uint8_t { Key, Wait };
    Kind kind = Kind::Key;
    std::uint16_t code = 0;   // Key
    pc98::Micros wait = 0;    // Wait

    static ScriptStep key(std::uint16_t c) { return ScriptStep{Kind::Key, c, 0}; }
    static ScriptStep pause(pc98::Micros us) { return ScriptStep{Kind::Wait, 0, us}; }
    bool operator==(const ScriptStep&) const = default;
};

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws ScriptError naming what is wrong and where. With
// `ignore_line_breaks` (scripts from a file) line breaks are skipped and
// places are given as line and column.
std::vector<ScriptStep> parse_key_script(std::string_view script, bool ignore_line_breaks = false);

// A key code in key-script notation: its character, {NAME} or {CODE XXXX};
// a step, the same or {WAIT N}. Parsed again they give the same steps.
std::string script_of_key(std::uint16_t code);
std::string script_of(const ScriptStep& step);

// The key that types a printable ASCII character, and the key of a {NAME}.
std::optional<std::uint16_t> key_of_character(char c);
std::optional<std::uint16_t> key_of_name(std::string_view name);

}  // namespace host
