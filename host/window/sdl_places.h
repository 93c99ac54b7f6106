// SDL's key events in the terms of the one host-key path (host/key_table.h):
// SDL's scan codes (USB usage positions) as the places of a PC keyboard,
// through a table indexed by the scan code, and SDL's modifier state.
#pragma once

#include <SDL.h>

#include <optional>

#include "host/key_table.h"

namespace host {

// The place of a key SDL names by its scan code; none for a key the PC-9801
// lacks.
std::optional<KeyPlace> place_of_scancode(SDL_Scancode sc);

// The modifiers of SDL's modifier state (the kana lock is the core's).
KeyModifiers modifiers_of(SDL_Keymod mods);

}  // namespace host
