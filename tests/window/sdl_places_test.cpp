/*
 * Checks the mapping from SDL's keyboard values to the program's own. Scan codes go through
 * place_of_scancode, first against a table of chosen cases and then in a sweep over the whole
 * range. Modifier states go through modifiers_of and shift_bits in turn, so the last test covers
 * both steps together.
 */
#include "host/window/sdl_places.h"

#include <gtest/gtest.h>

#include <optional>

namespace host {
namespace {

TEST(SdlPlaces, ScanCodesAreThePlacesOfTheirKeys) {
    // Two scan codes may share a place, as both Return codes do. SDL_NUM_SCANCODES is one past the
    // last code and must give nullopt like an unmapped key.
    const struct {
        SDL_Scancode sc;
        std::optional<KeyPlace> place;
    } cases[] = {
        {SDL_SCANCODE_ESCAPE, KeyPlace::Escape},
        {SDL_SCANCODE_A, KeyPlace::KeyA},
        {SDL_SCANCODE_RETURN, KeyPlace::Enter},
        {SDL_SCANCODE_RETURN2, KeyPlace::Enter},
        {SDL_SCANCODE_NONUSHASH, KeyPlace::Backslash},
        {SDL_SCANCODE_INTERNATIONAL1, KeyPlace::IntlRo},
        {SDL_SCANCODE_INTERNATIONAL3, KeyPlace::IntlYen},
        {SDL_SCANCODE_KP_ENTER, KeyPlace::NumpadEnter},
        {SDL_SCANCODE_PAGEDOWN, KeyPlace::PageDown},
        {SDL_SCANCODE_SCROLLLOCK, KeyPlace::ScrollLock},
        {SDL_SCANCODE_INTERNATIONAL2, KeyPlace::KanaMode},
        {SDL_SCANCODE_RCTRL, KeyPlace::ControlRight},
        {SDL_SCANCODE_APPLICATION, std::nullopt},
        {SDL_SCANCODE_UNKNOWN, std::nullopt},
        {static_cast<SDL_Scancode>(SDL_NUM_SCANCODES), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(place_of_scancode(c.sc), c.place) << SDL_GetScancodeName(c.sc);
}

// Every place a PC keyboard has is reached from some scan code.
TEST(SdlPlaces, EveryPlaceHasAScanCode) {
    std::array<bool, kKeyPlaces> reached{};
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        // The place's value is the index, so the enumerators must run from 0 to kKeyPlaces - 1.
        if (const auto p = place_of_scancode(static_cast<SDL_Scancode>(sc))) reached[static_cast<std::size_t>(*p)] = true;
    }
    for (std::size_t i = 0; i < kKeyPlaces; ++i) EXPECT_TRUE(reached[i]) << name_of_place(static_cast<KeyPlace>(i));
}

// Left and right keys give the same bit, and Num Lock gives none. The combined case adds up as
// 0x01 + 0x10 + 0x08 + 0x02 = 0x1B.
TEST(SdlPlaces, ModifiersFollowSdlsState) {
    const struct {
        int mods;
        std::uint8_t bits;
    } cases[] = {
        {KMOD_NONE, 0x00}, {KMOD_LSHIFT, 0x01}, {KMOD_RSHIFT, 0x01}, {KMOD_CAPS, 0x02},
        {KMOD_LALT, 0x08}, {KMOD_RCTRL, 0x10}, {KMOD_LSHIFT | KMOD_LCTRL | KMOD_RALT | KMOD_CAPS, 0x1B},
        {KMOD_NUM, 0x00},
    };
    for (const auto& c : cases) EXPECT_EQ(shift_bits(modifiers_of(static_cast<SDL_Keymod>(c.mods))), c.bits) << c.mods;
}

}  // namespace
}  // namespace host
