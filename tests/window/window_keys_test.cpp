/*
 * Checks how SDL key presses and typed text turn into 16-bit PC-98 key codes, the scan code in the
 * high byte and the character in the low one. A press goes through key_of_host_key, which answers
 * for control, editing, function and keypad keys and for CTRL and kana combinations; plain letters
 * and digits get no code there and take theirs from keys_of_text. The shift byte and the kana
 * table are checked on their own. The tests are table lookups without a window and share no state.
 */
#include "host/window/keys.h"

#include <gtest/gtest.h>

#include <optional>

namespace host {
namespace {

struct HostKeyCase {
    const char* what;
    SDL_Scancode sc;
    SDL_Keycode sym;
    HostModifiers mods;
    // Empty when the press types nothing by itself, as for a lone SHIFT or a letter that arrives
    // as text; a code there too would enter the letter twice.
    std::optional<std::uint16_t> code;
};

TEST(WindowKeys, HostKeysTypeThePc98KeyInTheirPlace) {
    // The braces fill HostModifiers by position, here shift, ctrl, kana; reordering its fields
    // would silently change what the rows test.
    const HostModifiers none{}, shift{true, false, false}, ctrl{false, true, false};
    const HostModifiers kana{false, false, true}, kana_shift{true, false, true};
    const HostKeyCase cases[] = {
        {"ESC", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, none, 0x001B},
        {"RETURN", SDL_SCANCODE_RETURN, SDLK_RETURN, none, 0x1C0D},
        {"TAB", SDL_SCANCODE_TAB, SDLK_TAB, shift, 0x0F09},
        {"BS", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, none, 0x0E08},
        {"Page Down is ROLL UP", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, none, 0x3600},
        {"Page Up is ROLL DOWN", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, none, 0x3700},
        {"INS", SDL_SCANCODE_INSERT, SDLK_INSERT, none, 0x3800},
        {"DEL", SDL_SCANCODE_DELETE, SDLK_DELETE, none, 0x3900},
        {"up", SDL_SCANCODE_UP, SDLK_UP, none, 0x3A00},
        {"left", SDL_SCANCODE_LEFT, SDLK_LEFT, none, 0x3B00},
        {"right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, ctrl, 0x3C00},
        {"down", SDL_SCANCODE_DOWN, SDLK_DOWN, none, 0x3D00},
        {"Home is HOME/CLR", SDL_SCANCODE_HOME, SDLK_HOME, none, 0x3E00},
        {"End is HELP", SDL_SCANCODE_END, SDLK_END, none, 0x3F00},
        {"F1", SDL_SCANCODE_F1, SDLK_F1, none, 0x6200},
        {"F10", SDL_SCANCODE_F10, SDLK_F10, shift, 0x6B00},
        {"keypad 7", SDL_SCANCODE_KP_7, SDLK_KP_7, none, 0x4237},
        {"keypad 0", SDL_SCANCODE_KP_0, SDLK_KP_0, none, 0x4E30},
        {"keypad minus", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, none, 0x402D},
        {"keypad plus", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, none, 0x492B},
        {"keypad point", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, none, 0x502E},
        {"keypad Enter is the keypad's =", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, none, 0x4D3D},
        {"CTRL+A", SDL_SCANCODE_A, SDLK_a, ctrl, 0x1D01},
        {"CTRL+Z", SDL_SCANCODE_Z, SDLK_z, ctrl, 0x291A},
        {"CTRL+@", SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, ctrl, 0x1A00},
        {"CTRL+[", SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET, ctrl, 0x1B1B},
        {"kana Q", SDL_SCANCODE_Q, SDLK_q, kana, 0x10C0},
        {"kana 3", SDL_SCANCODE_3, SDLK_3, kana, 0x03B1},
        {"kana SHIFT+3, small a", SDL_SCANCODE_3, SDLK_3, kana_shift, 0x03A7},
        {"kana SHIFT+slash", SDL_SCANCODE_SLASH, SDLK_SLASH, kana_shift, 0x32A5},
        {"kana underscore key", SDL_SCANCODE_INTERNATIONAL1, SDLK_UNKNOWN, kana, 0x33DB},
        {"a letter comes as text", SDL_SCANCODE_A, SDLK_a, shift, std::nullopt},
        {"a digit comes as text", SDL_SCANCODE_1, SDLK_1, none, std::nullopt},
        {"kana space comes as text", SDL_SCANCODE_SPACE, SDLK_SPACE, kana, std::nullopt},
        {"CTRL+digit types nothing itself", SDL_SCANCODE_1, SDLK_1, ctrl, std::nullopt},
        {"SHIFT alone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, shift, std::nullopt},
        {"kana toggle alone", SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, none, std::nullopt},
        {"a key the PC-9801 lacks", SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, none, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(key_of_host_key(c.sc, c.sym, c.mods), c.code) << c.what;
    }
}

TEST(WindowKeys, TextTypesTheKeysOfItsCharacters) {
    // Text takes the main keyboard's scan codes: "+" is 0x262B here, while the keypad's plus is
    // 0x492B, same character 0x2B but another key.
    EXPECT_EQ(keys_of_text("12+3="), (std::vector<std::uint16_t>{0x0131, 0x0232, 0x262B, 0x0333, 0x0B3D}));
    EXPECT_EQ(keys_of_text("aZ ~"), (std::vector<std::uint16_t>{0x1D61, 0x295A, 0x3420, 0x1A7E}));
    // The yen sign's two UTF-8 bytes make one key, whose character byte is 0x5C, the backslash's
    // place in ASCII.
    EXPECT_EQ(keys_of_text("\xC2\xA5"), (std::vector<std::uint16_t>{0x0D5C}));  // ¥
    // Characters without a code are dropped, not replaced. The tab is among them: its code 0x0F09
    // comes from the key press instead.
    EXPECT_TRUE(keys_of_text("\xC3\xA9\t").empty());                           // é and a tab
}

TEST(WindowKeys, ShiftByteFollowsTheModifiersAndTheKanaLock) {
    const struct {
        // An int because or-ing KMOD values yields one; the call casts it back to SDL_Keymod.
        int mods;
        bool kana;
        // Either side's key sets the same bit, and the bits add up: shift 0x01, caps 0x02, kana
        // 0x04, ALT 0x08 and CTRL 0x10 make 0x1F, while Num Lock adds nothing.
        std::uint8_t bits;
    } cases[] = {
        {KMOD_NONE, false, 0x00}, {KMOD_LSHIFT, false, 0x01}, {KMOD_RSHIFT, false, 0x01},
        {KMOD_CAPS, false, 0x02}, {KMOD_NONE, true, 0x04},    {KMOD_LALT, false, 0x08},
        {KMOD_RCTRL, false, 0x10}, {KMOD_LSHIFT | KMOD_LCTRL | KMOD_RALT | KMOD_CAPS, true, 0x1F},
        {KMOD_NUM, false, 0x00},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shift_state_of(static_cast<SDL_Keymod>(c.mods), c.kana), c.bits) << c.mods << " " << c.kana;
    }
}

TEST(WindowKeys, EveryCharacterKeyHasItsKana) {
    for (int sc = SDL_SCANCODE_A; sc < SDL_NUM_SCANCODES; ++sc) {
        const auto scan = pc98_scan_of(static_cast<SDL_Scancode>(sc));
        // Leaves the character keys, scans 0x01 to 0x33, without backspace (0x0E), tab (0x0F) and
        // return (0x1C), which lie among them; ESC is scan 0x00 and falls below.
        if (!scan || *scan == 0x0E || *scan == 0x0F || *scan == 0x1C || *scan < 0x01 || *scan > 0x33) continue;
        for (const bool shift : {false, true}) {
            const std::uint8_t k = kana_of(*scan, shift);
            // 0xA1 to 0xDF is the half-width katakana range of JIS X 0201, so a gap in the table,
            // shifted or not, fails here.
            EXPECT_GE(k, 0xA1) << "scan " << int(*scan);
            EXPECT_LE(k, 0xDF) << "scan " << int(*scan);
        }
    }
    // Space lies just past that range; 0 means no kana, in line with the kana space row above that
    // yields no code.
    EXPECT_EQ(kana_of(0x34, false), 0);  // space
}

}  // namespace
}  // namespace host
