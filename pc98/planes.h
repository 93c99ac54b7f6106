// The graphics planes of one bank as the display memory holds them: four
// planes of 32 KB, 80 bytes per pixel row, the leftmost pixel in bit 7.
#pragma once

#include <array>
#include <cstdint>

#include "pc98/video.h"

namespace pc98 {

inline constexpr int kPlanes = 4;
inline constexpr int kBytesPerRow = 80;

using Plane = std::array<std::uint8_t, kPlaneBytes>;
using PlaneBank = std::array<Plane, kPlanes>;

}  // namespace pc98
