// The graphics planes as the tests read and write them: 80 bytes a row, bit 7
// the leftmost pixel, and a pixel's colour number has bit p from plane p.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc98/machine.h"

namespace zq_test {

inline std::size_t plane_offset(int x, int y) { return static_cast<std::size_t>(y * 80 + x / 8); }
inline std::uint8_t plane_mask(int x) { return static_cast<std::uint8_t>(0x80 >> (x % 8)); }

// Colour number of pixel (x, y) in four planes: pointers or byte containers.
template <class Planes>
int pixel(const Planes& planes, int x, int y)
{
    int c = 0;
    for (int p = 0; p < 4; p++)
        if (planes[p][plane_offset(x, y)] & plane_mask(x)) c |= 1 << p;
    return c;
}

// In a bank of the machine.
inline int pixel(const pc98::Video& v, int bank, int x, int y)
{
    const std::uint8_t* planes[4] = {v.plane(bank, 0), v.plane(bank, 1), v.plane(bank, 2), v.plane(bank, 3)};
    return pixel(planes, x, y);
}

// In the bank on show.
inline int pixel(const pc98::Machine& m, int x, int y) { return pixel(m.video(), m.video().displayed_bank(), x, y); }

template <class Planes>
void set_pixel(Planes& planes, int x, int y, int colour)
{
    for (int p = 0; p < 4; p++) {
        auto& b = planes[p][plane_offset(x, y)];
        b = static_cast<std::uint8_t>((colour >> p) & 1 ? b | plane_mask(x) : b & ~plane_mask(x));
    }
}

}  // namespace zq_test
