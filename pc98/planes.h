// The graphics planes of one bank as the display memory holds them: four
// planes of 32 KB, 80 bytes per pixel row, the leftmost pixel in bit 7.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "pc98/memory_map.h"
#include "pc98/zeroed_memory.h"

namespace pc98 {

inline constexpr int kPlanes = 4;
inline constexpr int kBytesPerRow = 80;

using Plane = std::array<std::uint8_t, kPlaneBytes>;

// The four planes of a bank, each followed by a kilobyte of room. Planes
// exactly 32 KB apart would put the same offset of every plane on the same
// cache set and make a write to one plane hold up the read of the next; the
// charger always works on all four at one offset. The bank's memory is mapped
// in, all at once, when it is first handed out for writing: a bank never
// drawn on costs nothing, and one drawn on is written nearly all over.
class PlaneBank {
public:
    PlaneBank() : memory_(sizeof(Padded) * kPlanes) {}

    Plane& operator[](int p) {
        touch();
        return padded()[p].bytes;
    }
    const Plane& operator[](int p) const { return padded()[p].bytes; }
    // Plane 0's bytes for writing: plane p's lie kPlaneDistance * p after.
    std::uint8_t* planes() {
        touch();
        return padded()[0].bytes.data();
    }
    // Whether no plane was ever handed out for writing: every byte is zero,
    // and reading it need not touch (and map in) the bank's memory.
    bool still_zero() const { return zero_; }
    // Whether n bytes at `data` lie within or across the bank's planes.
    bool overlaps(const std::uint8_t* data, std::size_t n) const;
    // Every plane back to zeros; a bank never reached for writing is still.
    void clear();

private:
    struct Padded {
        Plane bytes;
        std::array<std::uint8_t, 1024> room;
    };

public:
    static constexpr std::size_t kPlaneDistance = sizeof(Padded);

private:
    void touch() {
        if (zero_) memory_.populate();
        zero_ = false;
    }
    Padded* padded() { return reinterpret_cast<Padded*>(memory_.data()); }
    const Padded* padded() const { return reinterpret_cast<const Padded*>(memory_.data()); }

    ZeroedMemory memory_;
    bool zero_ = true;  // no plane handed out for writing since the memory came
};

inline bool PlaneBank::overlaps(const std::uint8_t* data, std::size_t n) const {
    const std::less<const std::uint8_t*> before;
    return before(data, padded()[kPlanes - 1].bytes.data() + kPlaneBytes) && before(padded()[0].bytes.data(), data + n);
}

inline void PlaneBank::clear() {
    if (zero_) return;
    for (int p = 0; p < kPlanes; ++p) padded()[p].bytes.fill(0);
}

}  // namespace pc98
