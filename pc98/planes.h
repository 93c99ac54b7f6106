// The graphics planes of one bank as the display memory holds them: four
// planes of 32 KB, 80 bytes per pixel row, the leftmost pixel in bit 7.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "pc98/memory_map.h"

namespace pc98 {

inline constexpr int kPlanes = 4;
inline constexpr int kBytesPerRow = 80;

using Plane = std::array<std::uint8_t, kPlaneBytes>;

// The four planes of a bank, each followed by a kilobyte of room. Planes
// exactly 32 KB apart would put the same offset of every plane on the same
// cache set and make a write to one plane hold up the read of the next; the
// charger always works on all four at one offset.
class PlaneBank {
public:
    Plane& operator[](int p) { return planes_[p].bytes; }
    const Plane& operator[](int p) const { return planes_[p].bytes; }
    // Whether n bytes at `data` lie within or across the bank's planes.
    bool overlaps(const std::uint8_t* data, std::size_t n) const;

private:
    struct Padded {
        Plane bytes;
        std::array<std::uint8_t, 1024> room;
    };
    std::array<Padded, kPlanes> planes_{};
};

inline bool PlaneBank::overlaps(const std::uint8_t* data, std::size_t n) const {
    const std::less<const std::uint8_t*> before;
    return before(data, planes_.back().bytes.data() + kPlaneBytes) && before(planes_.front().bytes.data(), data + n);
}

}  // namespace pc98
