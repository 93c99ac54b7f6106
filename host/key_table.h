// The host keyboard as the PC-9801's, for every frontend: host keys by the
// layout-independent names of their places (the names the UI Events "code"
// values give the keys of a PC keyboard: "KeyA", "Digit1", "Numpad7",
// "PageDown", "IntlYen" ...), the PC-9801 key at each place, and what a
// press of it types. Characters that the host's layout gives come through
// the key script's character table instead, so "+" is "+" wherever it is.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace host {

struct KeyModifiers {
    bool shift = false;
    bool caps = false;
    bool kana = false;  // the kana lock
    bool grph = false;  // Alt
    bool ctrl = false;
};

// The PC-9801 scan code of the key at a host key's place, or none.
std::optional<std::uint8_t> scan_of_place(std::string_view place);

// The key code a press of the PC-9801 key `scan` types by itself: named
// keys, the keypad, control keys, CTRL combinations (`letter` is the
// layout's letter of the host key, 'a'-'z', or 0), and the character keys in
// kana mode. nullopt: the key types nothing itself (its character, if any,
// comes through key_of_typed_character).
std::optional<std::uint16_t> key_of_press(std::uint8_t scan, char letter, const KeyModifiers& mods);

// The key that types one character of typed text (UTF-8): printable ASCII
// through the key script's table, "¥" as the yen key; none for the rest.
std::optional<std::uint16_t> key_of_typed_character(std::string_view utf8);

// The places that switch kana mode on and off (Scroll Lock, and the
// katakana/hiragana key of Japanese keyboards).
bool is_kana_toggle_place(std::string_view place);

// The JIS X 0201 katakana printed on a character key (scan 01h-33h) in kana
// mode, with SHIFT the small kana and punctuation; 0 for keys without one.
std::uint8_t kana_of_key(std::uint8_t scan, bool shift);

// The host places whose press by itself (no modifier, no kana) types a key
// the calculator takes as `code`: the same character for a character code
// (Enter for 0Dh, the keypad's "+" for "+"), else the same key code; in the
// order of the table. The keys that type a character through the host's
// layout are not among them: their character names them.
std::vector<std::string_view> places_of_key(std::uint16_t code);

// The BIOS shift byte of the modifiers.
std::uint8_t shift_bits(const KeyModifiers& mods);

}  // namespace host
