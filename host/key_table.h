// The host keyboard as the PC-9801's, for every frontend: the places of a
// PC keyboard's keys (named as the UI Events "code" values name them:
// "KeyA", "Digit1", "Numpad7", "PageDown", "IntlYen" ...), the PC-9801 key
// at each place, and what a press of it types. Characters that the host's
// layout gives come through the key script's character table instead, so
// "+" is "+" wherever it is. host_key() is the one path every frontend's
// key events take.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace host {

// X(place, PC-9801 scan code): the host key places and the PC-9801 keys
// there. The key right of "0" is "-", then "^" and the yen key; right of "P"
// are "@" and "["; right of "L" are ";", ":" and "]"; the key right of "/"
// is "_". ROLL UP moves the text up, on to what follows: Page Down; ROLL
// DOWN is Page Up. End is HELP, beside HOME/CLR as on the PC-9801; the
// keypad's "=" sits where Enter is; F11 and F12 are vf.1 and vf.2; Scroll
// Lock and the katakana/hiragana key are the kana lock, Alt is GRPH.
#define ZQ_KEY_PLACES(X)                                                                                        \
    X(Escape, 0x00)                                                                                             \
    X(Digit1, 0x01) X(Digit2, 0x02) X(Digit3, 0x03) X(Digit4, 0x04) X(Digit5, 0x05)                             \
    X(Digit6, 0x06) X(Digit7, 0x07) X(Digit8, 0x08) X(Digit9, 0x09) X(Digit0, 0x0A)                             \
    X(Minus, 0x0B) X(Equal, 0x0C) X(IntlYen, 0x0D) X(Backspace, 0x0E) X(Tab, 0x0F)                              \
    X(KeyQ, 0x10) X(KeyW, 0x11) X(KeyE, 0x12) X(KeyR, 0x13) X(KeyT, 0x14) X(KeyY, 0x15)                         \
    X(KeyU, 0x16) X(KeyI, 0x17) X(KeyO, 0x18) X(KeyP, 0x19) X(BracketLeft, 0x1A)                                \
    X(BracketRight, 0x1B) X(Enter, 0x1C)                                                                        \
    X(KeyA, 0x1D) X(KeyS, 0x1E) X(KeyD, 0x1F) X(KeyF, 0x20) X(KeyG, 0x21) X(KeyH, 0x22)                         \
    X(KeyJ, 0x23) X(KeyK, 0x24) X(KeyL, 0x25) X(Semicolon, 0x26) X(Quote, 0x27) X(Backslash, 0x28)              \
    X(KeyZ, 0x29) X(KeyX, 0x2A) X(KeyC, 0x2B) X(KeyV, 0x2C) X(KeyB, 0x2D) X(KeyN, 0x2E)                         \
    X(KeyM, 0x2F) X(Comma, 0x30) X(Period, 0x31) X(Slash, 0x32) X(IntlRo, 0x33)                                 \
    X(Space, 0x34)                                                                                              \
    X(PageDown, 0x36) X(PageUp, 0x37) X(Insert, 0x38) X(Delete, 0x39)                                           \
    X(ArrowUp, 0x3A) X(ArrowLeft, 0x3B) X(ArrowRight, 0x3C) X(ArrowDown, 0x3D)                                  \
    X(Home, 0x3E) X(End, 0x3F)                                                                                  \
    X(NumpadSubtract, 0x40) X(NumpadDivide, 0x41)                                                               \
    X(Numpad7, 0x42) X(Numpad8, 0x43) X(Numpad9, 0x44) X(NumpadMultiply, 0x45)                                  \
    X(Numpad4, 0x46) X(Numpad5, 0x47) X(Numpad6, 0x48) X(NumpadAdd, 0x49)                                       \
    X(Numpad1, 0x4A) X(Numpad2, 0x4B) X(Numpad3, 0x4C)                                                          \
    X(NumpadEqual, 0x4D) X(NumpadEnter, 0x4D)                                                                   \
    X(Numpad0, 0x4E) X(NumpadComma, 0x4F) X(NumpadDecimal, 0x50)                                                \
    X(F11, 0x52) X(F12, 0x53)                                                                                   \
    X(F1, 0x62) X(F2, 0x63) X(F3, 0x64) X(F4, 0x65) X(F5, 0x66)                                                 \
    X(F6, 0x67) X(F7, 0x68) X(F8, 0x69) X(F9, 0x6A) X(F10, 0x6B)                                                \
    X(ShiftLeft, 0x70) X(ShiftRight, 0x70) X(CapsLock, 0x71)                                                    \
    X(ScrollLock, 0x72) X(KanaMode, 0x72)                                                                       \
    X(AltLeft, 0x73) X(AltRight, 0x73)                                                                          \
    X(ControlLeft, 0x74) X(ControlRight, 0x74)

enum class KeyPlace : std::uint8_t {
#define ZQ_PLACE_ENUM(name, scan) name,
    ZQ_KEY_PLACES(ZQ_PLACE_ENUM)
#undef ZQ_PLACE_ENUM
};

inline constexpr std::size_t kKeyPlaces = 0
#define ZQ_PLACE_COUNT(name, scan) +1
    ZQ_KEY_PLACES(ZQ_PLACE_COUNT)
#undef ZQ_PLACE_COUNT
    ;

struct KeyModifiers {
    bool shift = false;
    bool caps = false;
    bool kana = false;  // the kana lock
    bool grph = false;  // Alt
    bool ctrl = false;
};

// A place by its standard name ("KeyA"), and back; none for a key the
// PC-9801 lacks.
std::optional<KeyPlace> place_of_name(std::string_view name);
std::string_view name_of_place(KeyPlace place);

// The PC-9801 scan code of the key at a place.
std::uint8_t scan_of_place(KeyPlace place);

// What a host key event does: the key code it types (none: nothing), or it
// switches the kana lock; and the BIOS shift byte of its moment.
struct HostKey {
    std::optional<std::uint16_t> code;
    bool kana_toggle = false;
    std::uint8_t shift = 0;
};

// The one host-key path: a key pressed at `place` (none: text without a
// key, as an input method gives it) that typed `typed` (UTF-8: the
// character the layout gives, or under CTRL its letter; may be empty), with
// `mods` (their kana: the lock before this key). Named keys, the keypad, CTRL
// combinations and the kana of a character key come from the place; other
// characters from the typed text. A kana toggle types nothing, and its shift
// byte has the lock as the toggle leaves it.
HostKey host_key(std::optional<KeyPlace> place, std::string_view typed, KeyModifiers mods);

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
bool is_kana_toggle_place(KeyPlace place);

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
