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
//
// The runs of writes (words, blocks, rows) act exactly as their single writes
// in order; they are written out in grcg_runs.h.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "pc98/planes.h"

namespace pc98 {

class Grcg {
public:
    static constexpr std::uint8_t kOn = 0x80;
    static constexpr std::uint8_t kReadModifyWrite = 0x40;

    void reset();

    void write_mode(std::uint8_t value) {  // port 7Ch
        mode_ = value;
        tile_index_ = 0;
    }
    void write_tile(std::uint8_t value) {  // port 7Eh
        const unsigned shift = 8 * tile_index_;
        tiles_ = (tiles_ & ~(0xFFu << shift)) | (std::uint32_t{value} << shift);
        tile_index_ = (tile_index_ + 1) % kPlanes;
    }

    bool on() const { return (mode_ & kOn) != 0; }
    bool rmw() const { return (mode_ & kReadModifyWrite) != 0; }
    bool plane_enabled(int plane) const { return (mode_ & (1u << plane)) == 0; }
    std::uint8_t mode() const { return static_cast<std::uint8_t>(mode_); }
    std::uint8_t tile(int plane) const { return static_cast<std::uint8_t>(tiles_ >> (8 * plane)); }
    // The colour the writes put when every plane is enabled and each tile
    // is 00h or FFh (bit p set: plane p's tile is FFh); -1 otherwise.
    int solid_colour() const;
    // solid_colour() while the charger is on in RMW mode (the writes a set
    // or a clear on each plane); -1 otherwise.
    int rmw_colour() const { return (mode_ & 0xCFu) == (kOn | kReadModifyWrite) ? solid_colour() : -1; }

    // CPU access to plane memory while the charger is on.
    void write(PlaneBank& bank, std::uint32_t offset, std::uint8_t data) const;
    std::uint8_t read(const PlaneBank& bank, std::uint32_t offset, int plane) const;

    // Runs of writes at offset, offset + 1, ...: a word (low byte first),
    // `words` words of one value, or `n` bytes.
    void write16(PlaneBank& bank, std::uint32_t offset, std::uint16_t data) const;
    void fill16(PlaneBank& bank, std::uint32_t offset, std::uint16_t data, std::uint32_t words) const;
    void write_bytes(PlaneBank& bank, std::uint32_t offset, const std::uint8_t* data, std::uint32_t n) const;
    // Runs of n bytes `stride` apart, one run after another, the data of
    // each run `step` bytes after the last one's (0: the same bytes again).
    void write_rows(PlaneBank& bank, std::uint32_t offset, std::uint32_t stride, const std::uint8_t* data,
                    std::uint32_t n, std::uint32_t rows, std::uint32_t step) const;
    // Runs of `words` words `stride` apart: the first word `first`, those
    // between FFFFh, the last `last` (one word: first AND last).
    void write_span_rows(PlaneBank& bank, std::uint32_t offset, std::uint32_t stride, std::uint32_t words,
                         std::uint16_t first, std::uint16_t last, std::uint32_t rows) const;

private:
    unsigned enabled() const { return ~mode_ & 0x0Fu; }  // planes the writes reach, one bit each
    std::array<std::uint8_t, kPlanes> tile_bytes() const {
        return {tile(0), tile(1), tile(2), tile(3)};
    }

    // Held in whole words (no byte stores), so that a run of port writes
    // keeps the machine's pointers in registers.
    std::uint32_t mode_ = 0;
    std::uint32_t tiles_ = 0;  // tile p in byte p
    std::uint32_t tile_index_ = 0;
};

inline int Grcg::solid_colour() const {
    if (enabled() != 0x0Fu) return -1;
    const std::uint32_t t = tiles_;
    const std::uint32_t low = t & 0x01010101u;  // each tile's lowest bit, in its own byte
    if (t != low * 0xFFu) return -1;
    return static_cast<int>((low | low >> 7 | low >> 14 | low >> 21) & 0x0Fu);
}

// The RMW write of one byte: the tile's bits where the data has ones.
inline std::uint8_t grcg_merge(std::uint8_t plane, std::uint8_t tile, std::uint8_t data) {
    return static_cast<std::uint8_t>((plane & ~data) | (tile & data));
}

inline void Grcg::write(PlaneBank& bank, std::uint32_t offset, std::uint8_t data) const {
    // plane = (plane AND keep) OR (tile AND put), the same for both modes
    const auto put = static_cast<std::uint8_t>(rmw() ? data : 0xFF);
    const auto keep = static_cast<std::uint8_t>(~put);
    const auto tiles = tile_bytes();
    const unsigned on = enabled();
    for (int p = 0; p < kPlanes; ++p) {
        if ((on >> p & 1u) == 0) continue;
        std::uint8_t& b = bank[p][offset];
        b = static_cast<std::uint8_t>((b & keep) | (tiles[p] & put));
    }
}

}  // namespace pc98
