// The charger's runs of writes, each acting exactly as its single writes in
// order (grcg.h) but a word or more at a time: the library draws every box,
// line and glyph through them. In one colour on all four planes, as the
// library draws, a row is a set or a clear per plane, written for all four
// planes of a row at once by a loop made for that colour. Included by the
// memory side that calls them.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "pc98/grcg.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pc98 {

namespace grcg_runs {

inline std::uint64_t spread(std::uint8_t tile) { return tile * 0x0101010101010101ULL; }

// The RMW write on sizeof(W) bytes at once.
template <typename W>
inline void merge_word(std::uint8_t* plane, const std::uint8_t* data, std::uint64_t tiles) {
    W w, d;
    std::memcpy(&w, plane, sizeof w);
    std::memcpy(&d, data, sizeof d);
    w = static_cast<W>((w & ~d) | (static_cast<W>(tiles) & d));
    std::memcpy(plane, &w, sizeof w);
}

template <typename W>
inline void merge_at(std::uint8_t* plane, W keep, W put) {
    W w;
    std::memcpy(&w, plane, sizeof w);
    w = static_cast<W>((w & keep) | put);
    std::memcpy(plane, &w, sizeof w);
}

inline void merge_run(std::uint8_t* plane, const std::uint8_t* data, std::uint64_t tiles, std::uint32_t n) {
    std::uint32_t i = 0;
    for (; i + 8 <= n; i += 8) merge_word<std::uint64_t>(plane + i, data + i, tiles);
    if (i + 4 <= n) merge_word<std::uint32_t>(plane + i, data + i, tiles), i += 4;
    if (i + 2 <= n) merge_word<std::uint16_t>(plane + i, data + i, tiles), i += 2;
    if (i < n) merge_word<std::uint8_t>(plane + i, data + i, tiles);
}

// n bytes of the tile; short runs (a span between its edges) without a call.
inline void fill_run(std::uint8_t* plane, std::uint8_t tile, std::uint32_t n) {
    if (n > 64) {
        std::memset(plane, tile, n);
        return;
    }
    const std::uint64_t tiles = spread(tile);
    if (n >= 8) {
        // whole words, the last one ending at the run's end
        for (std::uint32_t i = 0; i + 8 < n; i += 8) std::memcpy(plane + i, &tiles, 8);
        std::memcpy(plane + n - 8, &tiles, 8);
        return;
    }
    // two words that meet or overlap
    if (n >= 4) {
        std::memcpy(plane, &tiles, 4);
        std::memcpy(plane + n - 4, &tiles, 4);
    } else if (n >= 2) {
        std::memcpy(plane, &tiles, 2);
        std::memcpy(plane + n - 2, &tiles, 2);
    } else if (n == 1) {
        plane[0] = tile;
    }
}

// ---- one colour on all four planes
//
// With every plane enabled and each tile 00h or FFh, as the library sets a
// colour, the RMW write is a set or a clear on each plane: a plane whose
// tile is FFh gains the data's ones, one whose tile is 00h loses them.

// A row as boxes and lines make it: zeros, at most one byte in part, whole
// bytes, at most one byte in part, zeros.
struct Span {
    std::uint32_t left = 0, whole = 0, whole_n = 0, right = 0;
    std::uint8_t left_mask = 0, right_mask = 0;  // 0: no byte in part there
};

inline bool span_of(const std::uint8_t* data, std::uint32_t n, Span& s) {
    std::uint32_t i = 0;
    while (i < n && data[i] == 0) ++i;
    if (i < n && data[i] != 0xFF) {
        s.left = i;
        s.left_mask = data[i++];
    }
    s.whole = i;
    while (i < n && data[i] == 0xFF) ++i;
    s.whole_n = i - s.whole;
    if (i < n && data[i] != 0) {
        s.right = i;
        s.right_mask = data[i++];
    }
    while (i < n && data[i] == 0) ++i;
    return i == n;
}

// The bits of `mask` set (Ones) or cleared in the word at b.
template <typename W, bool Ones>
inline void paint(std::uint8_t* b, W mask) {
    W w;
    std::memcpy(&w, b, sizeof w);
    w = static_cast<W>(Ones ? w | mask : w & ~mask);
    std::memcpy(b, &w, sizeof w);
}

// Sixteen bytes stored as one.
struct Bytes16 {
    std::uint64_t low, high;
};

// ---- the four planes from one pointer: plane p's byte kPlaneDistance * p
// after plane 0's

inline constexpr std::size_t kPlaneStep = PlaneBank::kPlaneDistance;

// The bits of `mask` set or cleared in the word at b on every row, the four
// planes of a row together.
template <typename W, unsigned Colour>
[[gnu::always_inline]] inline void paint_rows(std::uint8_t* b, std::uint32_t stride, std::uint32_t rows, W mask) {
    for (std::uint32_t r = 0; r < rows; ++r, b += stride) {
        paint<W, (Colour & 1u) != 0>(b, mask);
        paint<W, (Colour & 2u) != 0>(b + kPlaneStep, mask);
        paint<W, (Colour & 4u) != 0>(b + 2 * kPlaneStep, mask);
        paint<W, (Colour & 8u) != 0>(b + 3 * kPlaneStep, mask);
    }
}

// A word of whole bytes at b on every row: each plane's tile stored.
template <typename W, unsigned Colour>
[[gnu::always_inline]] inline void store_rows(std::uint8_t* b, std::uint32_t stride, std::uint32_t rows) {
    const auto tile = [](bool ones) {
        W t;
        std::memset(&t, ones ? 0xFF : 0x00, sizeof t);
        return t;
    };
    const W t0 = tile((Colour & 1u) != 0), t1 = tile((Colour & 2u) != 0), t2 = tile((Colour & 4u) != 0),
            t3 = tile((Colour & 8u) != 0);
    for (std::uint32_t r = 0; r < rows; ++r, b += stride) {
        std::memcpy(b, &t0, sizeof(W));
        std::memcpy(b + kPlaneStep, &t1, sizeof(W));
        std::memcpy(b + 2 * kPlaneStep, &t2, sizeof(W));
        std::memcpy(b + 3 * kPlaneStep, &t3, sizeof(W));
    }
}

// n whole bytes at b on every row, a word at a time, the last word
// ending at the run's end.
template <unsigned Colour>
inline void whole_rows(std::uint8_t* b, std::uint32_t stride, std::uint32_t rows, std::uint32_t n) {
    if (n >= 16) {
        for (std::uint32_t i = 0; i + 16 < n; i += 16) store_rows<Bytes16, Colour>(b + i, stride, rows);
        store_rows<Bytes16, Colour>(b + n - 16, stride, rows);
    } else if (n >= 8) {
        store_rows<std::uint64_t, Colour>(b, stride, rows);
        if (n > 8) store_rows<std::uint64_t, Colour>(b + n - 8, stride, rows);
    } else if (n >= 4) {
        store_rows<std::uint32_t, Colour>(b, stride, rows);
        if (n > 4) store_rows<std::uint32_t, Colour>(b + n - 4, stride, rows);
    } else if (n >= 2) {
        store_rows<std::uint16_t, Colour>(b, stride, rows);
        if (n > 2) store_rows<std::uint16_t, Colour>(b + n - 2, stride, rows);
    } else if (n == 1) {
        store_rows<std::uint8_t, Colour>(b, stride, rows);
    }
}

// A span on every row: its bytes in part set or cleared, its whole bytes
// stored, its zeros untouched.
template <unsigned Colour>
void span_rows_in(std::uint8_t* b, std::uint32_t stride, const Span& s, std::uint32_t rows) {
    if (s.left_mask != 0) paint_rows<std::uint8_t, Colour>(b + s.left, stride, rows, s.left_mask);
    if (s.right_mask != 0) paint_rows<std::uint8_t, Colour>(b + s.right, stride, rows, s.right_mask);
    whole_rows<Colour>(b + s.whole, stride, rows, s.whole_n);
}

using SpanRowsIn = void (*)(std::uint8_t*, std::uint32_t, const Span&, std::uint32_t);

template <std::size_t... Colour>
constexpr std::array<SpanRowsIn, sizeof...(Colour)> span_rows_by_colour(std::index_sequence<Colour...>) {
    return {&span_rows_in<Colour>...};
}

inline constexpr auto kSpanRowsIn = span_rows_by_colour(std::make_index_sequence<16>());

#if defined(__SSE2__)
// Sixteen bytes at b with the bits of `mask` set or cleared.
template <bool Ones>
[[gnu::always_inline]] inline void paint16(std::uint8_t* b, __m128i mask) {
    auto* p = reinterpret_cast<__m128i*>(b);
    const __m128i v = _mm_loadu_si128(p);
    _mm_storeu_si128(p, Ones ? _mm_or_si128(v, mask) : _mm_andnot_si128(mask, v));
}

// A box's rows (n bytes, n even, from sixteen to a pixel row's eighty):
// sixteen bytes a step, the last step reaching past the row's end with
// those bytes held out (rewritten as they are; the planes have room after
// their end); a step of whole bytes is the tiles, any other a set or a
// clear of its bits. Each plane's row is so as few writes as it has steps.
template <unsigned Colour>
void box_rows_in(std::uint8_t* b, std::uint32_t stride, std::uint32_t n, std::uint16_t first, std::uint16_t last,
                 std::uint32_t rows) {
    alignas(16) std::uint8_t bytes[kBytesPerRow + 16];
    std::memset(bytes, 0xFF, n);
    std::memset(bytes + n, 0x00, 16);
    bytes[0] &= static_cast<std::uint8_t>(first);
    bytes[1] &= static_cast<std::uint8_t>(first >> 8);
    bytes[n - 2] &= static_cast<std::uint8_t>(last);
    bytes[n - 1] &= static_cast<std::uint8_t>(last >> 8);
    const std::uint32_t steps = (n + 15) / 16;
    const __m128i ones = _mm_set1_epi8(-1), zeros = _mm_setzero_si128();
    const __m128i head = _mm_load_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i tail = _mm_load_si128(reinterpret_cast<const __m128i*>(bytes + 16 * (steps - 1)));
    const __m128i t0 = (Colour & 1u) ? ones : zeros, t1 = (Colour & 2u) ? ones : zeros,
                  t2 = (Colour & 4u) ? ones : zeros, t3 = (Colour & 8u) ? ones : zeros;
    const auto put16 = [&](std::uint8_t* at) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), t0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at + kPlaneStep), t1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 2 * kPlaneStep), t2);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 3 * kPlaneStep), t3);
    };
    const auto paint_row16 = [](std::uint8_t* at, __m128i mask) {
        paint16<(Colour & 1u) != 0>(at, mask);
        paint16<(Colour & 2u) != 0>(at + kPlaneStep, mask);
        paint16<(Colour & 4u) != 0>(at + 2 * kPlaneStep, mask);
        paint16<(Colour & 8u) != 0>(at + 3 * kPlaneStep, mask);
    };
    // the steps between the first and the last are whole bytes
    for (std::uint32_t r = 0; r < rows; ++r, b += stride) {
        paint_row16(b, head);
        for (std::uint32_t i = 1; i + 1 < steps; ++i) put16(b + 16 * i);
        if (steps > 1) paint_row16(b + 16 * (steps - 1), tail);
    }
}
#endif

// Rows of `words` words at b: the first word `first`, those between FFFFh,
// the last `last` (one word: first AND last). An edge word is a set or a
// clear of its bits, the words between are the tiles; a box's rows (sixteen
// bytes or more) a row at a time.
template <unsigned Colour>
void span_words_in(std::uint8_t* b, std::uint32_t stride, std::uint32_t words, std::uint16_t first,
                   std::uint16_t last, std::uint32_t rows) {
    if (words == 1) {
        if (const auto m = static_cast<std::uint16_t>(first & last); m != 0)
            paint_rows<std::uint16_t, Colour>(b, stride, rows, m);
        return;
    }
    const std::uint32_t n = 2 * (words - 2);  // whole bytes between the edge words
#if defined(__SSE2__)
    if (words >= 8) return box_rows_in<Colour>(b, stride, 2 * words, first, last, rows);
#else
    if (n >= 16) {
        for (std::uint32_t r = 0; r < rows; ++r, b += stride) {
            paint_rows<std::uint16_t, Colour>(b, 0, 1, first);
            paint_rows<std::uint16_t, Colour>(b + 2 * words - 2, 0, 1, last);
            std::uint8_t* const w = b + 2;
            for (std::uint32_t i = 0; i + 16 < n; i += 16) store_rows<Bytes16, Colour>(w + i, 0, 1);
            store_rows<Bytes16, Colour>(w + n - 16, 0, 1);
        }
        return;
    }
#endif
    if (first != 0) paint_rows<std::uint16_t, Colour>(b, stride, rows, first);
    if (last != 0) paint_rows<std::uint16_t, Colour>(b + 2 * words - 2, stride, rows, last);
    if (n != 0) whole_rows<Colour>(b + 2, stride, rows, n);
}

using SpanWordsIn = void (*)(std::uint8_t*, std::uint32_t, std::uint32_t, std::uint16_t, std::uint16_t,
                             std::uint32_t);

template <std::size_t... Colour>
constexpr std::array<SpanWordsIn, sizeof...(Colour)> span_words_by_colour(std::index_sequence<Colour...>) {
    return {&span_words_in<Colour>...};
}

// The sixteen colours' loops, chosen by the colour at the write.
inline constexpr auto kSpanWordsIn = span_words_by_colour(std::make_index_sequence<16>());

// A bitmap's rows of one word each at b in a colour known when compiled:
// one read and write of each plane per row, the blank rows above and below
// passed over (those between are written unchanged, without a test a row).
template <typename W, unsigned Colour>
void bitmap_rows_in(std::uint8_t* b, std::uint32_t stride, const std::uint8_t* data, std::uint32_t step,
                    std::uint32_t rows) {
    const auto word = [](const std::uint8_t* at) {
        W d;
        std::memcpy(&d, at, sizeof d);
        return d;
    };
    const std::uint8_t* end = data + std::size_t{rows} * step;
    while (data != end && word(data) == 0) data += step, b += stride;
    while (end != data && word(end - step) == 0) end -= step;
    for (; data != end; data += step, b += stride) {
        const W d = word(data);
        paint<W, (Colour & 1u) != 0>(b, d);
        paint<W, (Colour & 2u) != 0>(b + kPlaneStep, d);
        paint<W, (Colour & 4u) != 0>(b + 2 * kPlaneStep, d);
        paint<W, (Colour & 8u) != 0>(b + 3 * kPlaneStep, d);
    }
}

template <typename W>
using BitmapRowsIn = void (*)(std::uint8_t*, std::uint32_t, const std::uint8_t*, std::uint32_t, std::uint32_t);

template <typename W, std::size_t... Colour>
constexpr std::array<BitmapRowsIn<W>, sizeof...(Colour)> bitmap_rows_by_colour(std::index_sequence<Colour...>) {
    return {&bitmap_rows_in<W, Colour>...};
}

// The sixteen colours' loops, chosen by the colour at the write.
template <typename W>
inline constexpr auto kBitmapRowsIn = bitmap_rows_by_colour<W>(std::make_index_sequence<16>());

// The enabled planes at the write's offset, each with its tile.
struct Targets {
    std::array<std::uint8_t*, kPlanes> plane{};
    std::array<std::uint64_t, kPlanes> tile{};
    int count = 0;
};

template <typename W>
inline void bitmap_rows_on4(const Targets& t, std::uint32_t stride, const std::uint8_t* data, std::uint32_t step,
                     std::uint32_t rows) {
    std::uint8_t *b0 = t.plane[0], *b1 = t.plane[1], *b2 = t.plane[2], *b3 = t.plane[3];
    const W t0 = static_cast<W>(t.tile[0]), t1 = static_cast<W>(t.tile[1]), t2 = static_cast<W>(t.tile[2]),
            t3 = static_cast<W>(t.tile[3]);
    for (std::uint32_t r = 0; r < rows; ++r, data += step, b0 += stride, b1 += stride, b2 += stride, b3 += stride) {
        W d;
        std::memcpy(&d, data, sizeof d);
        if (d == 0) continue;  // a blank row changes nothing
        const auto keep = static_cast<W>(~d);
        W w0, w1, w2, w3;
        std::memcpy(&w0, b0, sizeof(W));
        std::memcpy(&w1, b1, sizeof(W));
        std::memcpy(&w2, b2, sizeof(W));
        std::memcpy(&w3, b3, sizeof(W));
        w0 = static_cast<W>((w0 & keep) | (t0 & d));
        w1 = static_cast<W>((w1 & keep) | (t1 & d));
        w2 = static_cast<W>((w2 & keep) | (t2 & d));
        w3 = static_cast<W>((w3 & keep) | (t3 & d));
        std::memcpy(b0, &w0, sizeof(W));
        std::memcpy(b1, &w1, sizeof(W));
        std::memcpy(b2, &w2, sizeof(W));
        std::memcpy(b3, &w3, sizeof(W));
    }
}

// Rows of one word each (a bitmap's rows), all planes of a row at once.
template <typename W>
inline void bitmap_rows(const Targets& t, std::uint32_t stride, const std::uint8_t* data, std::uint32_t step,
                 std::uint32_t rows) {
    if (t.count == kPlanes) {
        bitmap_rows_on4<W>(t, stride, data, step, rows);
        return;
    }
    for (int p = 0; p < t.count; ++p) {
        std::uint8_t* b = t.plane[p];
        for (std::uint32_t r = 0; r < rows; ++r, b += stride) merge_word<W>(b, data + r * step, t.tile[p]);
    }
}

// The same n bytes on every row: the row cut into words (the last one
// ending at the row's end), each word down the rows with its masks held;
// a word of all ones is the tile alone.
template <typename W>
inline void pattern_rows(const Targets& t, std::uint32_t stride, const std::uint8_t* data, std::uint32_t n,
                  std::uint32_t rows) {
    for (std::uint32_t i = 0;; i += sizeof(W)) {
        const std::uint32_t at = std::min<std::uint32_t>(i, n - sizeof(W));
        W d;
        std::memcpy(&d, data + at, sizeof d);
        const auto keep = static_cast<W>(~d);
        for (int p = 0; p < t.count; ++p) {
            const auto put = static_cast<W>(t.tile[p] & d);
            std::uint8_t* b = t.plane[p] + at;
            if (keep == 0) {
                for (std::uint32_t r = 0; r < rows; ++r, b += stride) std::memcpy(b, &put, sizeof put);
            } else {
                for (std::uint32_t r = 0; r < rows; ++r, b += stride) merge_at<W>(b, keep, put);
            }
        }
        if (at + sizeof(W) >= n) break;
    }
}

}  // namespace grcg_runs

inline void Grcg::write16(PlaneBank& bank, std::uint32_t offset, std::uint16_t data) const {
    const auto put = static_cast<std::uint16_t>(rmw() ? data : 0xFFFF);
    const auto keep = static_cast<std::uint16_t>(~put);
    const auto tiles = tile_bytes();
    const unsigned on = enabled();
    for (int p = 0; p < kPlanes; ++p) {
        if ((on >> p & 1u) == 0) continue;
        std::uint8_t* b = bank[p].data() + offset;
        std::uint16_t w;
        std::memcpy(&w, b, 2);
        w = static_cast<std::uint16_t>((w & keep) | (tiles[p] * 0x0101u & put));
        std::memcpy(b, &w, 2);
    }
}

inline void Grcg::fill16(PlaneBank& bank, std::uint32_t offset, std::uint16_t data, std::uint32_t words) const {
    const bool solid = !rmw() || data == 0xFFFF;
    const auto tiles = tile_bytes();
    for (unsigned m = enabled(); m != 0; m &= m - 1) {
        const int p = std::countr_zero(m);
        std::uint8_t* b = bank[p].data() + offset;
        if (solid) {
            grcg_runs::fill_run(b, tiles[p], 2 * words);
            continue;
        }
        const auto tile = static_cast<std::uint16_t>(tiles[p] * 0x0101u);
        for (std::uint32_t i = 0; i < words; ++i, b += 2) {
            std::uint16_t w;
            std::memcpy(&w, b, 2);
            w = static_cast<std::uint16_t>((w & ~data) | (tile & data));
            std::memcpy(b, &w, 2);
        }
    }
}

inline void Grcg::write_bytes(PlaneBank& bank, std::uint32_t offset, const std::uint8_t* data, std::uint32_t n) const {
    write_rows(bank, offset, n, data, n, 1, n);
}

// (A glyph's rows and a span's in one colour reach the planes from the
// machine without these calls.)
[[gnu::noinline]] inline void Grcg::write_rows(PlaneBank& bank, std::uint32_t offset, std::uint32_t stride,
                                               const std::uint8_t* data, std::uint32_t n, std::uint32_t rows,
                                               std::uint32_t step) const {
    using namespace grcg_runs;
    const auto tiles = tile_bytes();
    if (!rmw()) {
        for (unsigned m = enabled(); m != 0; m &= m - 1) {
            const int p = std::countr_zero(m);
            for (std::uint32_t r = 0; r < rows; ++r) fill_run(bank[p].data() + offset + r * stride, tiles[p], n);
        }
        return;
    }
    if (bank.overlaps(data, std::size_t{step} * (rows - 1) + n)) {
        // Data taken from the planes themselves: byte by byte, in order.
        for (std::uint32_t r = 0; r < rows; ++r) {
            for (std::uint32_t i = 0; i < n; ++i) {
                const std::uint8_t d = data[r * step + i];
                for (int p = 0; p < kPlanes; ++p) {
                    if (!plane_enabled(p)) continue;
                    std::uint8_t& b = bank[p][offset + r * stride + i];
                    b = grcg_merge(b, tiles[p], d);
                }
            }
        }
        return;
    }
    // With the data apart from the planes the order of the writes does
    // not matter: every write puts the tile where its data has ones, on
    // each plane by itself. So rows go in any order and pieces may overlap.
    if (const int colour = solid_colour(); colour >= 0) {
        const auto c = static_cast<unsigned>(colour);
        if (step == 0 && n <= kBytesPerRow) {
            if (Span s; span_of(data, n, s)) {
                kSpanRowsIn[c](bank.planes() + offset, stride, s, rows);
                return;
            }
        } else if (step == n && n == 2) {
            kBitmapRowsIn<std::uint16_t>[c](bank.planes() + offset, stride, data, step, rows);
            return;
        }
    }
    Targets t;
    for (unsigned m = enabled(); m != 0; m &= m - 1) {
        const int p = std::countr_zero(m);
        t.plane[t.count] = bank[p].data() + offset;
        t.tile[t.count++] = spread(tiles[p]);
    }
    if (t.count == 0) return;
    if (step == 0 && n <= kBytesPerRow) {
        if (n >= 8) pattern_rows<std::uint64_t>(t, stride, data, n, rows);
        else if (n >= 4) pattern_rows<std::uint32_t>(t, stride, data, n, rows);
        else if (n >= 2) pattern_rows<std::uint16_t>(t, stride, data, n, rows);
        else pattern_rows<std::uint8_t>(t, stride, data, n, rows);
        return;
    }
    switch (n) {
    case 1: bitmap_rows<std::uint8_t>(t, stride, data, step, rows); break;
    case 2: bitmap_rows<std::uint16_t>(t, stride, data, step, rows); break;
    case 4: bitmap_rows<std::uint32_t>(t, stride, data, step, rows); break;
    default:
        for (int p = 0; p < t.count; ++p)
            for (std::uint32_t r = 0; r < rows; ++r) merge_run(t.plane[p] + r * stride, data + r * step, t.tile[p], n);
        break;
    }
}

// Word by word, row after row.
[[gnu::noinline]] inline void Grcg::write_span_rows(PlaneBank& bank, std::uint32_t offset, std::uint32_t stride,
                                                    std::uint32_t words, std::uint16_t first, std::uint16_t last,
                                                    std::uint32_t rows) const {
    if (words == 0) return;
    for (std::uint32_t r = 0; r < rows; ++r) {
        const std::uint32_t o = offset + r * stride;
        if (words == 1) {
            write16(bank, o, static_cast<std::uint16_t>(first & last));
            continue;
        }
        write16(bank, o, first);
        fill16(bank, o + 2, 0xFFFF, words - 2);
        write16(bank, o + 2 * words - 2, last);
    }
}

}  // namespace pc98
