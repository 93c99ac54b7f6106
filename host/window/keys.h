// The window's keyboard: host keys as the PC-9801 keys in their place. Keys
// that type a printable character arrive as SDL text and go through the key
// script's character table; everything else (named keys, the keypad, CTRL
// combinations, and the character keys in kana mode) is typed from the key
// press itself.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace host {

// The PC-9801 scan code of the key at the place of a host key (JIS layout
// positions on a host keyboard), or none.
std::optional<std::uint8_t> pc98_scan_of(SDL_Scancode sc);

struct HostModifiers {
    bool shift = false;
    bool ctrl = false;
    bool kana = false;
};

// The key code a host key press types by itself. nullopt: the key types
// nothing itself (its character, if any, comes as text).
std::optional<std::uint16_t> key_of_host_key(SDL_Scancode sc, SDL_Keycode sym, HostModifiers mods);

// The key codes for typed text (UTF-8): printable ASCII through the key
// script's table, "¥" as the yen key; other characters type nothing.
std::vector<std::uint16_t> keys_of_text(std::string_view utf8);

// The BIOS shift byte for the host's modifier state and the kana lock.
std::uint8_t shift_state_of(SDL_Keymod mods, bool kana);

// The host keys that switch kana mode on and off (Scroll Lock, and the
// katakana/hiragana key of Japanese keyboards).
bool is_kana_toggle(SDL_Scancode sc);

// The JIS X 0201 katakana of a character key (scan 01h-33h) in kana mode, 0
// for keys without one.
std::uint8_t kana_of(std::uint8_t scan, bool shift);

}  // namespace host
