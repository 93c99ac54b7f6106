// The window's icon: the icon's drawing (packaging/zqcalc.svg) as rsvg-convert
// renders it at build time, the same picture as the installed icons, in the
// window program itself (tools/icon writes the pixels).
#pragma once

#include <cstdint>

namespace host {

// kWindowIconSize x kWindowIconSize pixels of RGBA, rows top first.
extern const int kWindowIconSize;
extern const std::uint8_t kWindowIcon[];

}  // namespace host
