#include "pc98/grcg.h"

namespace pc98 {

void Grcg::reset() { *this = Grcg{}; }

bool Grcg::port_out(std::uint16_t port, std::uint8_t value) {
    switch (port) {
    case kModePort:
        mode_ = value;
        tile_index_ = 0;
        return true;
    case kTilePort:
        tiles_[tile_index_] = value;
        tile_index_ = (tile_index_ + 1) % kPlanes;
        return true;
    default:
        return false;
    }
}

std::uint8_t Grcg::read(const PlaneBank& bank, std::uint32_t offset, int plane) const {
    if (rmw()) return bank[plane][offset];
    std::uint8_t equal = 0xFF;
    for (int p = 0; p < kPlanes; ++p) {
        if (plane_enabled(p)) equal &= static_cast<std::uint8_t>(~(bank[p][offset] ^ tiles_[p]));
    }
    return equal;
}

}  // namespace pc98
