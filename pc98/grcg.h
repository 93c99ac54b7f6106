// Graphic charger (GRCG), ports 7Ch and 7Eh.
//
// Mode register (7Ch): bit 7 charger on; bit 6 1 = read-modify-write (RMW),
// 0 = tile-write (TDW, whose reads are tile compares); bits 0-3 disable
// planes 0-3. Writing the mode register resets the tile index. Tile register
// (7Eh): successive writes fill tiles 0, 1, 2, 3 in turn.
//
// While the charger is on, a CPU write to any plane address acts on every
// enabled plane at that offset:
//   RMW: plane = (plane AND NOT data) OR (tile AND data)
//   TDW: plane = tile
// A read in RMW mode returns the addressed plane; in TDW mode it returns the
// bits where every enabled plane equals its tile.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "pc98/planes.h"

namespace pc98 {

class Grcg {
public:
    static constexpr std::uint16_t kModePort = 0x7C;
    static constexpr std::uint16_t kTilePort = 0x7E;

    static constexpr std::uint8_t kOn = 0x80;
    static constexpr std::uint8_t kReadModifyWrite = 0x40;

    void reset();
    bool port_out(std::uint16_t port, std::uint8_t value);

    bool on() const { return (mode_ & kOn) != 0; }
    bool rmw() const { return (mode_ & kReadModifyWrite) != 0; }
    bool plane_enabled(int plane) const { return (mode_ & (1u << plane)) == 0; }
    std::uint8_t mode() const { return mode_; }
    std::uint8_t tile(int plane) const { return tiles_[plane]; }

    // CPU access to plane memory while the charger is on.
    void write(PlaneBank& bank, std::uint32_t offset, std::uint8_t data) const {
        if (rmw()) {
            for (int p = 0; p < kPlanes; ++p) {
                if (!plane_enabled(p)) continue;
                std::uint8_t& b = bank[p][offset];
                b = static_cast<std::uint8_t>((b & ~data) | (tiles_[p] & data));
            }
            return;
        }
        for (int p = 0; p < kPlanes; ++p) {
            if (plane_enabled(p)) bank[p][offset] = tiles_[p];
        }
    }
    // `words` word writes (low byte first) at offset, offset + 2, ...: the
    // mode and the enabled planes decided once, each plane done as a whole.
    void fill16(PlaneBank& bank, std::uint32_t offset, std::uint16_t data, std::uint32_t words) const {
        const bool read_modify_write = rmw();
        for (int p = 0; p < kPlanes; ++p) {
            if (!plane_enabled(p)) continue;
            const auto tile = static_cast<std::uint16_t>(tiles_[p] * 0x0101u);
            std::uint8_t* b = bank[p].data() + offset;
            for (std::uint32_t i = 0; i < words; ++i, b += 2) {
                std::uint16_t w = tile;
                if (read_modify_write) {
                    std::memcpy(&w, b, 2);
                    w = static_cast<std::uint16_t>((w & ~data) | (tile & data));
                }
                std::memcpy(b, &w, 2);
            }
        }
    }
    std::uint8_t read(const PlaneBank& bank, std::uint32_t offset, int plane) const;

private:
    std::uint8_t mode_ = 0;
    std::array<std::uint8_t, kPlanes> tiles_{};
    int tile_index_ = 0;
};

}  // namespace pc98
