// What of the shown picture may have changed since a frontend last looked:
// pixel rows, and in each the byte columns written (eight pixels, one text
// cell each). Plane writes are marked by pixel row as they come; text cells
// by text row, spread over their pixel rows only when taken, since a text
// write is far more common than a look at the changes.
#pragma once

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pc98/planes.h"

namespace pc98 {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 400;
inline constexpr int kTextColumns = 80;

// The part of the picture that may have changed: pixel rows, and in each
// marked row the byte columns first..last.
struct DirtyArea {
    std::bitset<kScreenHeight> rows;
    std::array<std::uint8_t, kScreenHeight> first{}, last{};
};

class ScreenChanges {
public:
    ScreenChanges() { clear_rows(); }

    void mark_all() { mark_rows(0, kScreenHeight, 0, kBytesPerRow - 1); }

    // n plane bytes from `offset` in the displayed bank.
    void mark_plane(std::uint32_t offset, std::uint32_t bytes) {
        if (bytes == 0) return;
        const std::uint32_t row = offset / kBytesPerRow, column = offset % kBytesPerRow;
        if (column + bytes <= kBytesPerRow) {  // within one pixel row, the common case
            if (row < kScreenHeight) mark(row, column, column + bytes - 1);
            return;
        }
        mark_plane_rows(offset, bytes);
    }

    // `rows` runs of n plane bytes from `offset`, `stride` apart.
    [[gnu::always_inline]] void mark_plane_runs(std::uint32_t offset, std::uint32_t stride, std::uint32_t n, std::uint32_t rows) {
        const std::uint32_t column = offset % kBytesPerRow;
        if (stride == kBytesPerRow && column + n <= kBytesPerRow) {
            // A bitmap's rows on successive pixel rows: the same columns in each.
            const std::uint32_t y = offset / kBytesPerRow;
            if (y < kScreenHeight) mark_rows(y, std::min<std::uint32_t>(rows, kScreenHeight - y), column, column + n - 1);
            return;
        }
        for (std::uint32_t r = 0; r < rows; ++r) mark_plane(offset + r * stride, n);
    }

    // Pixel rows from..from + count - 1, all within the screen, columns a..b.
    void mark_rows(std::uint32_t from, std::uint32_t count, std::uint32_t a, std::uint32_t b) {
        const auto fa = static_cast<std::uint8_t>(a), lb = static_cast<std::uint8_t>(b);
        std::uint8_t* f = first_.data() + from;
        std::uint8_t* l = last_.data() + from;
        if (count == 1) {
            *f = std::min(*f, fa);
            *l = std::max(*l, lb);
            return;
        }
#if defined(__SSE2__)
        // Sixteen rows a step, the rows past the last held out of the final
        // step (the arrays have room for it), which so reads nothing an
        // earlier step just wrote.
        const __m128i va = _mm_set1_epi8(static_cast<char>(fa)), vb = _mm_set1_epi8(static_cast<char>(lb));
        const auto step = [&](std::uint32_t i, __m128i lo, __m128i hi) {
            auto* pf = reinterpret_cast<__m128i*>(f + i);
            auto* pl = reinterpret_cast<__m128i*>(l + i);
            _mm_storeu_si128(pf, _mm_min_epu8(_mm_loadu_si128(pf), lo));
            _mm_storeu_si128(pl, _mm_max_epu8(_mm_loadu_si128(pl), hi));
        };
        std::uint32_t i = 0;
        for (; i + 16 <= count; i += 16) step(i, va, vb);
        if (i == count) return;
        const __m128i lane = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        const __m128i in = _mm_cmplt_epi8(lane, _mm_set1_epi8(static_cast<char>(count - i)));
        step(i, _mm_or_si128(va, _mm_andnot_si128(in, _mm_set1_epi8(-1))), _mm_and_si128(vb, in));
#else
        for (std::uint32_t i = 0; i < count; ++i) {
            f[i] = std::min(f[i], fa);
            l[i] = std::max(l[i], lb);
        }
#endif
    }

    // A text cell (row * 80 + column); rows past the last text row are not shown.
    void mark_cell(std::uint32_t cell) {
        const std::uint32_t row = cell / kTextColumns;
        if (row < text_.size()) text_[row].mark(cell % kTextColumns, cell % kTextColumns);
    }

    // Everything marked since the last take, with text rows of
    // `raster_lines` pixel rows each; clears the marks.
    DirtyArea take(std::uint32_t raster_lines) {
        for (std::uint32_t row = 0; row < text_.size(); ++row) {
            const Columns c = text_[row];
            if (!c.any()) continue;
            const std::uint32_t y = row * raster_lines;
            if (y < kScreenHeight) mark_rows(y, std::min<std::uint32_t>(raster_lines, kScreenHeight - y), c.first, c.last);
        }
        DirtyArea area;
        for (std::size_t y = 0; y < kScreenHeight; ++y) {
            if (first_[y] > last_[y]) continue;
            area.rows.set(y);
            area.first[y] = first_[y];
            area.last[y] = last_[y];
        }
        clear_rows();
        text_.fill({});
        return area;
    }

private:
    void mark(std::uint32_t row, std::uint32_t a, std::uint32_t b) {
        first_[row] = std::min(first_[row], static_cast<std::uint8_t>(a));
        last_[row] = std::max(last_[row], static_cast<std::uint8_t>(b));
    }
    void mark_plane_rows(std::uint32_t offset, std::uint32_t bytes) {  // across pixel rows
        std::uint32_t row = offset / kBytesPerRow, column = offset % kBytesPerRow;
        while (row < kScreenHeight) {
            const std::uint32_t n = std::min<std::uint32_t>(bytes, kBytesPerRow - column);
            mark(row, column, column + n - 1);
            bytes -= n;
            if (bytes == 0) return;
            ++row;
            column = 0;
        }
    }
    void clear_rows() {
        first_.fill(0xFF);
        last_.fill(0);
    }

    // The columns written in a text row; none while first > last.
    struct Columns {
        std::uint8_t first = 0xFF, last = 0;
        void mark(std::uint32_t a, std::uint32_t b) {
            first = std::min(first, static_cast<std::uint8_t>(a));
            last = std::max(last, static_cast<std::uint8_t>(b));
        }
        bool any() const { return first <= last; }
    };

    // Per pixel row, the firsts and the lasts each in a row of their own so
    // that a bitmap's rows are marked in a few wide steps (sixteen rows of
    // room beyond the last, never marked).
    std::array<std::uint8_t, kScreenHeight + 16> first_, last_;
    std::array<Columns, 32> text_{};  // text rows (0-based)
};

}  // namespace pc98
