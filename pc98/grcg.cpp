#include "pc98/grcg.h"

namespace pc98 {

void Grcg::reset() { *this = Grcg{}; }

std::uint8_t Grcg::read(const PlaneBank& bank, std::uint32_t offset, int plane) const {
    if (rmw()) return bank[plane][offset];
    std::uint8_t equal = 0xFF;
    for (int p = 0; p < kPlanes; ++p) {
        if (plane_enabled(p)) equal &= static_cast<std::uint8_t>(~(bank[p][offset] ^ tile(p)));
    }
    return equal;
}

}  // namespace pc98
