#include "host/window/keys.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "host/key_table.h"

namespace host {

namespace {

struct Place {
    SDL_Scancode host;
    std::string_view name;
};

// SDL's scan codes (USB usage positions) by the standard names of their
// places; host/key_table.cpp says which PC-9801 key sits at each.
constexpr auto kPlaces = std::to_array<Place>({
    {SDL_SCANCODE_ESCAPE, "Escape"},
    {SDL_SCANCODE_1, "Digit1"}, {SDL_SCANCODE_2, "Digit2"}, {SDL_SCANCODE_3, "Digit3"}, {SDL_SCANCODE_4, "Digit4"},
    {SDL_SCANCODE_5, "Digit5"}, {SDL_SCANCODE_6, "Digit6"}, {SDL_SCANCODE_7, "Digit7"}, {SDL_SCANCODE_8, "Digit8"},
    {SDL_SCANCODE_9, "Digit9"}, {SDL_SCANCODE_0, "Digit0"}, {SDL_SCANCODE_MINUS, "Minus"},
    {SDL_SCANCODE_EQUALS, "Equal"}, {SDL_SCANCODE_INTERNATIONAL3, "IntlYen"}, {SDL_SCANCODE_BACKSPACE, "Backspace"},
    {SDL_SCANCODE_TAB, "Tab"},
    {SDL_SCANCODE_Q, "KeyQ"}, {SDL_SCANCODE_W, "KeyW"}, {SDL_SCANCODE_E, "KeyE"}, {SDL_SCANCODE_R, "KeyR"},
    {SDL_SCANCODE_T, "KeyT"}, {SDL_SCANCODE_Y, "KeyY"}, {SDL_SCANCODE_U, "KeyU"}, {SDL_SCANCODE_I, "KeyI"},
    {SDL_SCANCODE_O, "KeyO"}, {SDL_SCANCODE_P, "KeyP"}, {SDL_SCANCODE_LEFTBRACKET, "BracketLeft"},
    {SDL_SCANCODE_RIGHTBRACKET, "BracketRight"}, {SDL_SCANCODE_RETURN, "Enter"}, {SDL_SCANCODE_RETURN2, "Enter"},
    {SDL_SCANCODE_A, "KeyA"}, {SDL_SCANCODE_S, "KeyS"}, {SDL_SCANCODE_D, "KeyD"}, {SDL_SCANCODE_F, "KeyF"},
    {SDL_SCANCODE_G, "KeyG"}, {SDL_SCANCODE_H, "KeyH"}, {SDL_SCANCODE_J, "KeyJ"}, {SDL_SCANCODE_K, "KeyK"},
    {SDL_SCANCODE_L, "KeyL"}, {SDL_SCANCODE_SEMICOLON, "Semicolon"}, {SDL_SCANCODE_APOSTROPHE, "Quote"},
    {SDL_SCANCODE_BACKSLASH, "Backslash"}, {SDL_SCANCODE_NONUSHASH, "Backslash"},
    {SDL_SCANCODE_Z, "KeyZ"}, {SDL_SCANCODE_X, "KeyX"}, {SDL_SCANCODE_C, "KeyC"}, {SDL_SCANCODE_V, "KeyV"},
    {SDL_SCANCODE_B, "KeyB"}, {SDL_SCANCODE_N, "KeyN"}, {SDL_SCANCODE_M, "KeyM"}, {SDL_SCANCODE_COMMA, "Comma"},
    {SDL_SCANCODE_PERIOD, "Period"}, {SDL_SCANCODE_SLASH, "Slash"}, {SDL_SCANCODE_INTERNATIONAL1, "IntlRo"},
    {SDL_SCANCODE_SPACE, "Space"},
    {SDL_SCANCODE_PAGEDOWN, "PageDown"}, {SDL_SCANCODE_PAGEUP, "PageUp"},
    {SDL_SCANCODE_INSERT, "Insert"}, {SDL_SCANCODE_DELETE, "Delete"},
    {SDL_SCANCODE_UP, "ArrowUp"}, {SDL_SCANCODE_LEFT, "ArrowLeft"}, {SDL_SCANCODE_RIGHT, "ArrowRight"},
    {SDL_SCANCODE_DOWN, "ArrowDown"}, {SDL_SCANCODE_HOME, "Home"}, {SDL_SCANCODE_END, "End"},
    {SDL_SCANCODE_KP_MINUS, "NumpadSubtract"}, {SDL_SCANCODE_KP_DIVIDE, "NumpadDivide"},
    {SDL_SCANCODE_KP_7, "Numpad7"}, {SDL_SCANCODE_KP_8, "Numpad8"}, {SDL_SCANCODE_KP_9, "Numpad9"},
    {SDL_SCANCODE_KP_MULTIPLY, "NumpadMultiply"},
    {SDL_SCANCODE_KP_4, "Numpad4"}, {SDL_SCANCODE_KP_5, "Numpad5"}, {SDL_SCANCODE_KP_6, "Numpad6"},
    {SDL_SCANCODE_KP_PLUS, "NumpadAdd"},
    {SDL_SCANCODE_KP_1, "Numpad1"}, {SDL_SCANCODE_KP_2, "Numpad2"}, {SDL_SCANCODE_KP_3, "Numpad3"},
    {SDL_SCANCODE_KP_EQUALS, "NumpadEqual"}, {SDL_SCANCODE_KP_ENTER, "NumpadEnter"},
    {SDL_SCANCODE_KP_0, "Numpad0"}, {SDL_SCANCODE_KP_COMMA, "NumpadComma"}, {SDL_SCANCODE_KP_PERIOD, "NumpadDecimal"},
    {SDL_SCANCODE_F1, "F1"}, {SDL_SCANCODE_F2, "F2"}, {SDL_SCANCODE_F3, "F3"}, {SDL_SCANCODE_F4, "F4"},
    {SDL_SCANCODE_F5, "F5"}, {SDL_SCANCODE_F6, "F6"}, {SDL_SCANCODE_F7, "F7"}, {SDL_SCANCODE_F8, "F8"},
    {SDL_SCANCODE_F9, "F9"}, {SDL_SCANCODE_F10, "F10"}, {SDL_SCANCODE_F11, "F11"}, {SDL_SCANCODE_F12, "F12"},
    {SDL_SCANCODE_LSHIFT, "ShiftLeft"}, {SDL_SCANCODE_RSHIFT, "ShiftRight"}, {SDL_SCANCODE_CAPSLOCK, "CapsLock"},
    {SDL_SCANCODE_SCROLLLOCK, "ScrollLock"}, {SDL_SCANCODE_INTERNATIONAL2, "KanaMode"},
    {SDL_SCANCODE_LALT, "AltLeft"}, {SDL_SCANCODE_RALT, "AltRight"},
    {SDL_SCANCODE_LCTRL, "ControlLeft"}, {SDL_SCANCODE_RCTRL, "ControlRight"},
});

std::string_view place_of(SDL_Scancode sc) {
    for (const auto& p : kPlaces) {
        if (p.host == sc) return p.name;
    }
    return {};
}

// The length of the UTF-8 sequence that starts with byte `c` (1 for a stray byte).
std::size_t sequence_length(unsigned char c) {
    if (c >= 0xF0 && c < 0xF8) return 4;
    if (c >= 0xE0) return c < 0xF0 ? 3 : 1;
    if (c >= 0xC0) return 2;
    return 1;
}

}  // namespace

std::optional<std::uint8_t> pc98_scan_of(SDL_Scancode sc) {
    const std::string_view place = place_of(sc);
    if (place.empty()) return std::nullopt;
    return scan_of_place(place);
}

std::optional<std::uint16_t> key_of_host_key(SDL_Scancode sc, SDL_Keycode sym, HostModifiers mods) {
    const auto scan = pc98_scan_of(sc);
    if (!scan) return std::nullopt;
    const char letter = sym >= SDLK_a && sym <= SDLK_z ? static_cast<char>(sym) : 0;
    KeyModifiers m;
    m.shift = mods.shift;
    m.ctrl = mods.ctrl;
    m.kana = mods.kana;
    return key_of_press(*scan, letter, m);
}

std::vector<std::uint16_t> keys_of_text(std::string_view utf8) {
    std::vector<std::uint16_t> keys;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t n = std::min(sequence_length(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        if (const auto code = key_of_typed_character(utf8.substr(i, n))) keys.push_back(*code);
        i += n;
    }
    return keys;
}

std::uint8_t shift_state_of(SDL_Keymod mods, bool kana) {
    KeyModifiers m;
    m.shift = (mods & KMOD_SHIFT) != 0;
    m.caps = (mods & KMOD_CAPS) != 0;
    m.kana = kana;
    m.grph = (mods & KMOD_ALT) != 0;
    m.ctrl = (mods & KMOD_CTRL) != 0;
    return shift_bits(m);
}

bool is_kana_toggle(SDL_Scancode sc) { return is_kana_toggle_place(place_of(sc)); }

std::uint8_t kana_of(std::uint8_t scan, bool shift) { return kana_of_key(scan, shift); }

}  // namespace host
