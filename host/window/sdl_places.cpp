#include "host/window/sdl_places.h"

#include <array>
#include <cstdint>

namespace host {

namespace {

struct Place {
    SDL_Scancode sdl;
    KeyPlace place;
};

using P = KeyPlace;
constexpr auto kPlaces = std::to_array<Place>({
    {SDL_SCANCODE_ESCAPE, P::Escape},
    {SDL_SCANCODE_1, P::Digit1}, {SDL_SCANCODE_2, P::Digit2}, {SDL_SCANCODE_3, P::Digit3}, {SDL_SCANCODE_4, P::Digit4},
    {SDL_SCANCODE_5, P::Digit5}, {SDL_SCANCODE_6, P::Digit6}, {SDL_SCANCODE_7, P::Digit7}, {SDL_SCANCODE_8, P::Digit8},
    {SDL_SCANCODE_9, P::Digit9}, {SDL_SCANCODE_0, P::Digit0}, {SDL_SCANCODE_MINUS, P::Minus},
    {SDL_SCANCODE_EQUALS, P::Equal}, {SDL_SCANCODE_INTERNATIONAL3, P::IntlYen}, {SDL_SCANCODE_BACKSPACE, P::Backspace},
    {SDL_SCANCODE_TAB, P::Tab},
    {SDL_SCANCODE_Q, P::KeyQ}, {SDL_SCANCODE_W, P::KeyW}, {SDL_SCANCODE_E, P::KeyE}, {SDL_SCANCODE_R, P::KeyR},
    {SDL_SCANCODE_T, P::KeyT}, {SDL_SCANCODE_Y, P::KeyY}, {SDL_SCANCODE_U, P::KeyU}, {SDL_SCANCODE_I, P::KeyI},
    {SDL_SCANCODE_O, P::KeyO}, {SDL_SCANCODE_P, P::KeyP}, {SDL_SCANCODE_LEFTBRACKET, P::BracketLeft},
    {SDL_SCANCODE_RIGHTBRACKET, P::BracketRight}, {SDL_SCANCODE_RETURN, P::Enter}, {SDL_SCANCODE_RETURN2, P::Enter},
    {SDL_SCANCODE_A, P::KeyA}, {SDL_SCANCODE_S, P::KeyS}, {SDL_SCANCODE_D, P::KeyD}, {SDL_SCANCODE_F, P::KeyF},
    {SDL_SCANCODE_G, P::KeyG}, {SDL_SCANCODE_H, P::KeyH}, {SDL_SCANCODE_J, P::KeyJ}, {SDL_SCANCODE_K, P::KeyK},
    {SDL_SCANCODE_L, P::KeyL}, {SDL_SCANCODE_SEMICOLON, P::Semicolon}, {SDL_SCANCODE_APOSTROPHE, P::Quote},
    {SDL_SCANCODE_BACKSLASH, P::Backslash}, {SDL_SCANCODE_NONUSHASH, P::Backslash},
    {SDL_SCANCODE_Z, P::KeyZ}, {SDL_SCANCODE_X, P::KeyX}, {SDL_SCANCODE_C, P::KeyC}, {SDL_SCANCODE_V, P::KeyV},
    {SDL_SCANCODE_B, P::KeyB}, {SDL_SCANCODE_N, P::KeyN}, {SDL_SCANCODE_M, P::KeyM}, {SDL_SCANCODE_COMMA, P::Comma},
    {SDL_SCANCODE_PERIOD, P::Period}, {SDL_SCANCODE_SLASH, P::Slash}, {SDL_SCANCODE_INTERNATIONAL1, P::IntlRo},
    {SDL_SCANCODE_SPACE, P::Space},
    {SDL_SCANCODE_PAGEDOWN, P::PageDown}, {SDL_SCANCODE_PAGEUP, P::PageUp},
    {SDL_SCANCODE_INSERT, P::Insert}, {SDL_SCANCODE_DELETE, P::Delete},
    {SDL_SCANCODE_UP, P::ArrowUp}, {SDL_SCANCODE_LEFT, P::ArrowLeft}, {SDL_SCANCODE_RIGHT, P::ArrowRight},
    {SDL_SCANCODE_DOWN, P::ArrowDown}, {SDL_SCANCODE_HOME, P::Home}, {SDL_SCANCODE_END, P::End},
    {SDL_SCANCODE_KP_MINUS, P::NumpadSubtract}, {SDL_SCANCODE_KP_DIVIDE, P::NumpadDivide},
    {SDL_SCANCODE_KP_7, P::Numpad7}, {SDL_SCANCODE_KP_8, P::Numpad8}, {SDL_SCANCODE_KP_9, P::Numpad9},
    {SDL_SCANCODE_KP_MULTIPLY, P::NumpadMultiply},
    {SDL_SCANCODE_KP_4, P::Numpad4}, {SDL_SCANCODE_KP_5, P::Numpad5}, {SDL_SCANCODE_KP_6, P::Numpad6},
    {SDL_SCANCODE_KP_PLUS, P::NumpadAdd},
    {SDL_SCANCODE_KP_1, P::Numpad1}, {SDL_SCANCODE_KP_2, P::Numpad2}, {SDL_SCANCODE_KP_3, P::Numpad3},
    {SDL_SCANCODE_KP_EQUALS, P::NumpadEqual}, {SDL_SCANCODE_KP_ENTER, P::NumpadEnter},
    {SDL_SCANCODE_KP_0, P::Numpad0}, {SDL_SCANCODE_KP_COMMA, P::NumpadComma}, {SDL_SCANCODE_KP_PERIOD, P::NumpadDecimal},
    {SDL_SCANCODE_F1, P::F1}, {SDL_SCANCODE_F2, P::F2}, {SDL_SCANCODE_F3, P::F3}, {SDL_SCANCODE_F4, P::F4},
    {SDL_SCANCODE_F5, P::F5}, {SDL_SCANCODE_F6, P::F6}, {SDL_SCANCODE_F7, P::F7}, {SDL_SCANCODE_F8, P::F8},
    {SDL_SCANCODE_F9, P::F9}, {SDL_SCANCODE_F10, P::F10}, {SDL_SCANCODE_F11, P::F11}, {SDL_SCANCODE_F12, P::F12},
    {SDL_SCANCODE_LSHIFT, P::ShiftLeft}, {SDL_SCANCODE_RSHIFT, P::ShiftRight}, {SDL_SCANCODE_CAPSLOCK, P::CapsLock},
    {SDL_SCANCODE_SCROLLLOCK, P::ScrollLock}, {SDL_SCANCODE_INTERNATIONAL2, P::KanaMode},
    {SDL_SCANCODE_LALT, P::AltLeft}, {SDL_SCANCODE_RALT, P::AltRight},
    {SDL_SCANCODE_LCTRL, P::ControlLeft}, {SDL_SCANCODE_RCTRL, P::ControlRight},
});

constexpr std::uint8_t kNone = 0xFF;
static_assert(kKeyPlaces < kNone);

// Every scan code's place, kNone for the rest.
constexpr auto kByScancode = [] {
    std::array<std::uint8_t, SDL_NUM_SCANCODES> table{};
    table.fill(kNone);
    for (const auto& p : kPlaces) table[p.sdl] = static_cast<std::uint8_t>(p.place);
    return table;
}();

}  // namespace

std::optional<KeyPlace> place_of_scancode(SDL_Scancode sc) {
    if (sc < 0 || sc >= SDL_NUM_SCANCODES || kByScancode[sc] == kNone) return std::nullopt;
    return static_cast<KeyPlace>(kByScancode[sc]);
}

KeyModifiers modifiers_of(SDL_Keymod mods) {
    KeyModifiers m;
    m.shift = (mods & KMOD_SHIFT) != 0;
    m.caps = (mods & KMOD_CAPS) != 0;
    m.grph = (mods & KMOD_ALT) != 0;
    m.ctrl = (mods & KMOD_CTRL) != 0;
    return m;
}

}  // namespace host
