// The window's icon: the calculator's window cut out of the composed screen,
// the screen's background around it made transparent, centred on a square
// and scaled down by area averaging, the picture the installed icons show.
#pragma once

#include <cstdint>
#include <vector>

#include "host/composer.h"
#include "host/pointer_and_clipboard.h"

namespace host {

// `size` x `size` pixels of RGBA, rows top first.
std::vector<std::uint8_t> icon_pixels(const Image& screen, const ScreenRect& window, int size);

}  // namespace host
