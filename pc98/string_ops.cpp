// The CPU's string instructions on the machine's memory. A run is cut where
// the offset wraps within its segment and where the memory changes kind
// (conventional memory, text VRAM, each plane window); each piece is then
// done as a whole by the memory that holds it.
#include <algorithm>
#include <array>
#include <cstring>

#include "pc98/machine.h"

namespace pc98 {

namespace {

// Bytes from a linear address to the end of its piece of memory, and from an
// offset to the end of its segment.
std::uint32_t region_room(std::uint32_t a) { return Video::region_end(a) - a; }
std::uint32_t segment_room(std::uint16_t off) { return 0x10000u - off; }

std::uint16_t advance(std::uint16_t off, std::uint32_t n) { return static_cast<std::uint16_t>(off + n); }

}  // namespace

void Machine::fill16(std::uint16_t seg, std::uint16_t off, std::uint16_t value, std::uint32_t count) {
    while (count > 0) {
        const std::uint32_t a = linear(seg, off);
        const std::uint32_t words = std::min({count, segment_room(off) / 2, region_room(a) / 2});
        if (words == 0) {
            // A word across the segment's end or two kinds of memory.
            write16(seg, off, value);
            off = advance(off, 2);
            --count;
            continue;
        }
        if (Video::claims(a)) {
            video_.fill16(a, value, words);
        } else if ((value >> 8) == (value & 0xFF)) {
            // Both bytes alike (the zeros of a program's fresh memory): one
            // block fill rather than 64 KB byte by byte.
            std::memset(ram_.data() + a, value & 0xFF, 2 * words);
        } else {
            for (std::uint32_t i = 0; i < words; ++i) {
                ram_[a + 2 * i] = static_cast<std::uint8_t>(value);
                ram_[a + 2 * i + 1] = static_cast<std::uint8_t>(value >> 8);
            }
        }
        off = advance(off, 2 * words);
        count -= words;
    }
}

void Machine::clear_ram(std::uint16_t seg, std::uint32_t bytes) {
    const std::uint32_t a = linear(seg, 0);
    if (a >= kVideoStart) return;
    ram_.clear(a, std::min<std::uint32_t>(bytes, kVideoStart - a));
}

void Machine::copy_to(std::uint16_t seg, std::uint16_t off, const std::uint8_t* bytes, std::uint32_t n) {
    while (n > 0) {
        const std::uint32_t a = linear(seg, off);
        const std::uint32_t k = std::min({n, segment_room(off), region_room(a)});
        if (Video::claims(a)) {
            video_.write_block(a, bytes, k);
        } else {
            std::memcpy(ram_.data() + a, bytes, k);
        }
        off = advance(off, k);
        bytes += k;
        n -= k;
    }
}

void Machine::rows_by_row(std::uint16_t seg, std::uint16_t off, std::uint32_t stride, const std::uint8_t* bytes,
                          std::uint32_t n, std::uint32_t rows, std::uint32_t step) {
    for (std::uint32_t r = 0; r < rows; ++r, bytes += step) copy_to(seg, advance(off, r * stride), bytes, n);
}

void Machine::span_rows_by_words(std::uint16_t seg, std::uint16_t off, std::uint32_t stride, std::uint32_t words,
                                 std::uint16_t first, std::uint16_t last, std::uint32_t rows) {
    const std::uint32_t n = 2 * words;
    for (std::uint32_t r = 0; r < rows; ++r) {
        const auto o = static_cast<std::uint16_t>(off + r * stride);
        if (words == 1) {
            write16(seg, o, static_cast<std::uint16_t>(first & last));
            continue;
        }
        write16(seg, o, first);
        fill16(seg, static_cast<std::uint16_t>(o + 2), 0xFFFF, words - 2);
        write16(seg, static_cast<std::uint16_t>(o + n - 2), last);
    }
}

void Machine::copy_from(std::uint16_t seg, std::uint16_t off, std::uint8_t* bytes, std::uint32_t n) {
    while (n > 0) {
        const std::uint32_t a = linear(seg, off);
        const std::uint32_t k = std::min({n, segment_room(off), region_room(a)});
        if (Video::claims(a)) {
            video_.read_block(a, bytes, k);
        } else {
            std::memcpy(bytes, ram_.data() + a, k);
        }
        off = advance(off, k);
        bytes += k;
        n -= k;
    }
}

void Machine::move(std::uint16_t src_seg, std::uint16_t src_off, std::uint16_t dst_seg, std::uint16_t dst_off,
                   std::uint32_t n) {
    std::array<std::uint8_t, 512> buffer;
    while (n > 0) {
        const std::uint32_t s = linear(src_seg, src_off), d = linear(dst_seg, dst_off);
        const std::uint32_t k = std::min({n, static_cast<std::uint32_t>(buffer.size()), segment_room(src_off),
                                          segment_room(dst_off), region_room(s), region_room(d)});
        // Reading the piece whole before writing it is the same as byte by
        // byte unless a write could change a later read: the two overlap, or
        // both are video memory (the charger writes every plane at once).
        const bool apart = s + k <= d || d + k <= s;
        if (apart && !(Video::claims(s) && Video::claims(d))) {
            copy_from(src_seg, src_off, buffer.data(), k);
            copy_to(dst_seg, dst_off, buffer.data(), k);
        } else {
            for (std::uint32_t i = 0; i < k; ++i)
                write8(dst_seg, advance(dst_off, i), read8(src_seg, advance(src_off, i)));
        }
        src_off = advance(src_off, k);
        dst_off = advance(dst_off, k);
        n -= k;
    }
}

}  // namespace pc98
