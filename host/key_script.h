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

// A script's steps as they are kept to be typed: each key its 16-bit code
// and no more, the waits (few in any script) apart, each with the number of
// keys before it. A place in it is read and stepped on in order.
class ScriptQueue {
public:
    ScriptQueue() = default;
    ScriptQueue(const std::vector<ScriptStep>& steps) {  // NOLINT(google-explicit-constructor): the same steps
        for (const ScriptStep& s : steps) push_back(s);
    }

    void push_back(const ScriptStep& step) {
        if (step.kind == ScriptStep::Kind::Wait) waits_.push_back(Wait{keys_.size(), step.wait});
        else keys_.push_back(step.code);
    }
    void append(const ScriptQueue& more) {
        for (const Wait& w : more.waits_) waits_.push_back(Wait{keys_.size() + w.keys_before, w.wait});
        keys_.insert(keys_.end(), more.keys_.begin(), more.keys_.end());
    }
    void clear() {
        keys_.clear();
        waits_.clear();
    }
    std::size_t size() const { return keys_.size() + waits_.size(); }
    // Every step in order.
    std::vector<ScriptStep> steps() const {
        std::vector<ScriptStep> all;
        all.reserve(size());
        for (Place p; !at_end(p); advance(p)) all.push_back(step(p));
        return all;
    }

    // A place between steps: the keys and waits before it.
    struct Place {
        std::size_t key = 0, wait = 0;
    };
    bool at_end(Place p) const { return p.key == keys_.size() && p.wait == waits_.size(); }
    // The step at a place not at the end; a wait comes before the key it precedes.
    ScriptStep step(Place p) const {
        if (at_wait(p)) return ScriptStep::pause(waits_[p.wait].wait);
        return ScriptStep::key(keys_[p.key]);
    }
    void advance(Place& p) const {
        if (at_wait(p)) ++p.wait;
        else ++p.key;
    }

private:
    struct Wait {
        std::size_t keys_before;
        pc98::Micros wait;
    };
    bool at_wait(Place p) const { return p.wait < waits_.size() && waits_[p.wait].keys_before == p.key; }

    std::vector<std::uint16_t> keys_;
    std::vector<Wait> waits_;
};

// Throws ScriptError naming what is wrong and where. With
// `ignore_line_breaks` (scripts from a file) line breaks are skipped and
// places are given as line and column.
std::vector<ScriptStep> parse_key_script(std::string_view script, bool ignore_line_breaks = false);
// The same steps, kept as a queue from the start (a long script from a file
// is never held a step at its full size).
ScriptQueue queue_key_script(std::string_view script, bool ignore_line_breaks = false);

// A key code in key-script notation: its character, {NAME} or {CODE XXXX};
// a step, the same or {WAIT N}. Parsed again they give the same steps.
std::string script_of_key(std::uint16_t code);
std::string script_of(const ScriptStep& step);

// The key that types a printable ASCII character, and the key of a {NAME}.
std::optional<std::uint16_t> key_of_character(char c);
std::optional<std::uint16_t> key_of_name(std::string_view name);

}  // namespace host
