/*
 * Checks how a host key event becomes a PC-98 key code, scan code in the high byte and character
 * in the low byte. Keys that type no character, and CTRL and kana combinations, go from place to
 * scan code to key_of_press(); ordinary characters go through key_of_typed_character(), whatever
 * place they came from. host_key() joins both ways and adds the kana toggle and the shift byte. An
 * empty optional means that this way gives no code, which is a normal result and not an error.
 */
#include "host/key_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace host {
namespace {

// A press at a place, as a frontend sees it: the place's name, the layout's
// letter there (CTRL combinations), the modifiers.
struct PressCase {
    const char* what;
    std::string_view place;
    // Zero where the case has no letter to give.
    char letter;
    KeyModifiers mods;
    // Empty when the press itself gives no code, as for a plain letter, which arrives as typed
    // text instead.
    std::optional<std::uint16_t> code;
};

// An unknown place name and a press without a code both return an empty optional, so a case
// expecting one can't tell them apart. The name lookup is therefore checked separately in
// EveryPlaceHasItsOwnName.
std::optional<std::uint16_t> press(std::string_view place, char letter, const KeyModifiers& mods) {
    const auto at = place_of_name(place);
    if (!at) return std::nullopt;
    return key_of_press(scan_of_place(*at), letter, mods);
}

// With CTRL the low byte is the control code and the scan code follows the letter, not the place:
// 'z' typed at KeyY gives 29h for Z and 1Ah for the 26th letter. Without a letter the place
// decides, so BracketLeft, the PC-98's @ key, gives 1A00h. With kana on, the low byte is a
// half-width katakana code, and SHIFT may select another one: the 3 key gives B1h, or A7h with
// SHIFT. Named keys such as TAB ignore the modifiers.
TEST(KeyTable, PressesTypeThePc98KeyInTheirPlace) {
    const KeyModifiers none{}, shift{.shift = true}, ctrl{.ctrl = true};
    const KeyModifiers kana{.kana = true}, kana_shift{.shift = true, .kana = true};
    const PressCase cases[] = {
        {"ESC", "Escape", 0, none, 0x001B},
        {"RETURN", "Enter", 0, none, 0x1C0D},
        {"TAB", "Tab", 0, shift, 0x0F09},
        {"BS", "Backspace", 0, none, 0x0E08},
        {"Page Down is ROLL UP", "PageDown", 0, none, 0x3600},
        {"Page Up is ROLL DOWN", "PageUp", 0, none, 0x3700},
        {"INS", "Insert", 0, none, 0x3800},
        {"DEL", "Delete", 0, none, 0x3900},
        {"up", "ArrowUp", 0, none, 0x3A00},
        {"left", "ArrowLeft", 0, none, 0x3B00},
        {"right", "ArrowRight", 0, ctrl, 0x3C00},
        {"down", "ArrowDown", 0, none, 0x3D00},
        {"Home is HOME/CLR", "Home", 0, none, 0x3E00},
        {"End is HELP", "End", 0, none, 0x3F00},
        {"F1", "F1", 0, none, 0x6200},
        {"F10", "F10", 0, shift, 0x6B00},
        {"F11 is vf.1", "F11", 0, none, 0x5200},
        {"keypad 7", "Numpad7", 0, none, 0x4237},
        {"keypad 0", "Numpad0", 0, none, 0x4E30},
        {"keypad minus", "NumpadSubtract", 0, none, 0x402D},
        {"keypad plus", "NumpadAdd", 0, none, 0x492B},
        {"keypad point", "NumpadDecimal", 0, none, 0x502E},
        {"keypad Enter is the keypad's =", "NumpadEnter", 0, none, 0x4D3D},
        {"CTRL+A", "KeyA", 'a', ctrl, 0x1D01},
        {"CTRL+Z", "KeyZ", 'z', ctrl, 0x291A},
        {"CTRL and the layout's letter: Z where the place is Y", "KeyY", 'z', ctrl, 0x291A},
        {"CTRL+@", "BracketLeft", 0, ctrl, 0x1A00},
        {"CTRL+[", "BracketRight", 0, ctrl, 0x1B1B},
        {"kana Q", "KeyQ", 'q', kana, 0x10C0},
        {"kana 3", "Digit3", 0, kana, 0x03B1},
        {"kana SHIFT+3, small a", "Digit3", 0, kana_shift, 0x03A7},
        {"kana SHIFT+slash", "Slash", 0, kana_shift, 0x32A5},
        {"kana underscore key", "IntlRo", 0, kana, 0x33DB},
        {"a letter comes as its character", "KeyA", 'a', shift, std::nullopt},
        {"a digit comes as its character", "Digit1", 0, none, std::nullopt},
        {"kana space comes as its character", "Space", 0, kana, std::nullopt},
        {"CTRL+digit types nothing itself", "Digit1", 0, ctrl, std::nullopt},
        {"SHIFT alone", "ShiftLeft", 0, shift, std::nullopt},
        {"kana toggle alone", "ScrollLock", 0, none, std::nullopt},
        {"a key the PC-9801 lacks", "ContextMenu", 0, none, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(press(c.place, c.letter, c.mods), c.code) << c.what;
    }
}

// The text must be exactly one character in UTF-8. The two bytes of the yen sign count as one and
// give the backslash's code, 0D5Ch, while a key name such as "Enter" is several characters and
// gives nothing.
TEST(KeyTable, TypedCharactersTypeTheirKeys) {
    const struct {
        std::string_view text;
        std::optional<std::uint16_t> code;
    } cases[] = {
        {"1", 0x0131}, {"+", 0x262B}, {"=", 0x0B3D}, {"a", 0x1D61}, {"Z", 0x295A}, {" ", 0x3420}, {"~", 0x1A7E},
        {"\xC2\xA5", 0x0D5C},        // ¥, the yen key
        {"\xC3\xA9", std::nullopt},  // é
        {"\t", std::nullopt}, {"Enter", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(key_of_typed_character(c.text), c.code) << c.text;
}

// Each modifier owns one bit, so combinations add up: 1 + 2 + 4 + 8 + 16 is 1Fh for all five.
TEST(KeyTable, ShiftByteAndKanaToggles) {
    EXPECT_EQ(shift_bits({}), 0x00);
    EXPECT_EQ(shift_bits({.shift = true}), 0x01);
    EXPECT_EQ(shift_bits({.caps = true}), 0x02);
    EXPECT_EQ(shift_bits({.kana = true}), 0x04);
    EXPECT_EQ(shift_bits({.grph = true}), 0x08);
    EXPECT_EQ(shift_bits({.ctrl = true}), 0x10);
    EXPECT_EQ(shift_bits({true, true, true, true, true}), 0x1F);
    EXPECT_TRUE(is_kana_toggle_place(KeyPlace::ScrollLock));
    EXPECT_TRUE(is_kana_toggle_place(KeyPlace::KanaMode));
    EXPECT_FALSE(is_kana_toggle_place(KeyPlace::CapsLock));
}

// The round trip also proves the names unique: if two places shared one, the lookup could return
// only one of them and the other would fail. It relies on KeyPlace running from 0 to kKeyPlaces -
// 1 without gaps.
TEST(KeyTable, EveryPlaceHasItsOwnName) {
    for (std::size_t i = 0; i < kKeyPlaces; ++i) {
        const auto place = static_cast<KeyPlace>(i);
        EXPECT_EQ(place_of_name(name_of_place(place)), place) << name_of_place(place);
    }
    EXPECT_EQ(place_of_name("ContextMenu"), std::nullopt);
}

// The one host-key path, as every frontend's key events take it: the place
// (none: text without a key), what the layout typed, the modifiers.
TEST(KeyTable, HostKeysGiveTheirCodeKanaToggleAndShiftByte) {
    // The modifiers are those held before the event, but the shift byte is the state after it. A
    // kana lock pressed with kana off therefore gives 04h, and pressed with kana on gives 00h. The
    // byte is filled in even when there is no code, as CTRL with a digit shows.
    const KeyModifiers none{}, shift{.shift = true}, ctrl{.ctrl = true}, kana{.kana = true};
    const struct {
        const char* what;
        // Empty when the event has no known place; the typed text alone then decides, so "+" still
        // gives 262Bh and "ContextMenu" gives nothing.
        std::optional<KeyPlace> place;
        std::string_view typed;
        KeyModifiers mods;
        std::optional<std::uint16_t> code;
        bool toggle;
        std::uint8_t shift;
    } cases[] = {
        {"a named key by its place", KeyPlace::Enter, "Enter", none, 0x1C0D, false, 0x00},
        {"a character by what the layout typed", KeyPlace::Digit2, "\"", shift, 0x0222, false, 0x01},
        {"the same character from another place", KeyPlace::Quote, "\"", shift, 0x0222, false, 0x01},
        {"text without a key", std::nullopt, "+", none, 0x262B, false, 0x00},
        {"CTRL by the layout's letter", KeyPlace::KeyY, "z", ctrl, 0x291A, false, 0x10},
        {"CTRL by an upper-case letter", KeyPlace::KeyA, "A", KeyModifiers{.shift = true, .ctrl = true}, 0x1D01,
         false, 0x11},
        {"CTRL with a key that types nothing", KeyPlace::Digit1, "1", ctrl, std::nullopt, false, 0x10},
        {"a kana key", KeyPlace::KeyQ, "q", kana, 0x10C0, false, 0x04},
        {"the kana lock switched on", KeyPlace::ScrollLock, "ScrollLock", none, std::nullopt, true, 0x04},
        {"the kana lock switched off", KeyPlace::KanaMode, "KanaMode", kana, std::nullopt, true, 0x00},
        {"a key the PC-9801 lacks", std::nullopt, "ContextMenu", none, std::nullopt, false, 0x00},
        {"GRPH and CAPS in the shift byte", KeyPlace::F1, "F1", KeyModifiers{.caps = true, .grph = true}, 0x6200,
         false, 0x0A},
    };
    for (const auto& c : cases) {
        const HostKey k = host_key(c.place, c.typed, c.mods);
        EXPECT_EQ(k.code, c.code) << c.what;
        EXPECT_EQ(k.kana_toggle, c.toggle) << c.what;
        EXPECT_EQ(k.shift, c.shift) << c.what;
    }
}

TEST(KeyTable, EveryCharacterKeyHasItsKana) {
    // Covers the keys from scan code 01h to 33h, with and without SHIFT. A1h to DFh is the
    // half-width katakana range of JIS X 0201, so a zero or a stray ASCII value in the table fails
    // here.
    for (std::uint8_t scan = 0x01; scan <= 0x33; ++scan) {
        if (scan == 0x0E || scan == 0x0F || scan == 0x1C) continue;  // BS, TAB, RETURN
        for (const bool shift : {false, true}) {
            const std::uint8_t k = kana_of_key(scan, shift);
            // The cast prints the scan code as a number; a std::uint8_t would be streamed as a
            // character.
            EXPECT_GE(k, 0xA1) << "scan " << int(scan);
            EXPECT_LE(k, 0xDF) << "scan " << int(scan);
        }
    }
    // Zero means no kana, which is why a blank typed with kana on still comes as its character.
    EXPECT_EQ(kana_of_key(0x34, false), 0);  // space
}

}  // namespace
}  // namespace host
