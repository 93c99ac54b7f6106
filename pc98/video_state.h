// The display side's devices and memories, shared by the memory and port
// handlers (video.cpp) and the CRT BIOS (crt_bios.cpp).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pc98/gdc_graphics.h"
#include "pc98/gdc_text.h"
#include "pc98/grcg.h"
#include "pc98/palette.h"
#include "pc98/planes.h"
#include "pc98/video.h"

namespace pc98 {

inline constexpr std::uint32_t kTextVram = 0xA0000;       // character words
inline constexpr std::uint32_t kAttributeVram = 0xA2000;  // attribute bytes
inline constexpr std::uint32_t kTextVramEnd = 0xA4000;
inline constexpr int kTextAreaBytes = 0x2000;
inline constexpr int kTextColumns = 80;

struct Video::State final : GdcDisplayMemory {
    State() : gdc(*this) {}
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    void reset();

    // The GDC's dots land in the bank reached by memory, through the charger
    // when it is on.
    void dot(int plane, std::uint32_t byte, std::uint8_t mask, DotOp op) override;

    // Dirty bookkeeping: pixel rows, and in each the byte columns written.
    void mark_plane_bytes(int bank, std::uint32_t offset, std::uint32_t bytes) {
        if (bank != displayed_bank || bytes == 0) return;
        const std::uint32_t row = offset / kBytesPerRow, column = offset % kBytesPerRow;
        if (column + bytes <= kBytesPerRow) {  // within one pixel row, the common case
            if (row < kScreenHeight) dirty.mark(row, column, column + bytes - 1);
            return;
        }
        mark_plane_rows(offset, bytes);
    }
    void mark_plane_rows(std::uint32_t offset, std::uint32_t bytes);  // across rows
    void mark_plane_byte(int bank, std::uint32_t offset) { mark_plane_bytes(bank, offset, 1); }
    void mark_text_byte(std::uint32_t offset);  // offset within text or attribute VRAM
    void mark_cell(std::uint32_t cell);
    void mark_cursor_change(const CursorState& before);
    void mark_all() { dirty.mark_rows(0, kScreenHeight, 0, kBytesPerRow - 1); }

    int text_rows() const { return (crt_mode & 0x01) ? 20 : 25; }
    int raster_lines() const { return (crt_mode & 0x01) ? 20 : 16; }

    std::array<std::uint8_t, 2 * kTextAreaBytes> text{};  // text VRAM, then attribute VRAM
    std::array<PlaneBank, 2> banks{};
    int displayed_bank = 0;  // port A4h
    int drawn_bank = 0;      // port A6h

    Grcg grcg;
    GdcGraphics gdc;
    GdcText text_gdc;
    Palette palette;

    std::array<bool, 8> flipflop1{};    // port 68h, bits 3-1 select
    std::array<bool, 128> flipflop2{};  // port 6Ah, bits 7-1 select

    bool graphics_on = false;
    bool text_on = true;
    std::uint8_t crt_mode = 0x00;
    bool crt_mode_set = false;  // an int 18h 0Ah has run since power-on
    std::uint8_t display_area = 0xC0;
    std::uint8_t cg_access_mode = 0x00;
    std::array<std::uint8_t, 3> hires_cursor_form{};  // int 18h 1Eh AL, DL, DH

    // The columns written in a row since the last take; none while first > last.
    struct Columns {
        std::uint8_t first = 0xFF, last = 0;
        void mark(std::uint32_t a, std::uint32_t b) {
            first = std::min(first, static_cast<std::uint8_t>(a));
            last = std::max(last, static_cast<std::uint8_t>(b));
        }
        bool any() const { return first <= last; }
    };
    // The same for every pixel row, the firsts and the lasts each in a row
    // of their own so that a bitmap's rows are marked in a few wide steps.
    struct DirtyRows {
        std::array<std::uint8_t, kScreenHeight> first, last;
        DirtyRows() { clear(); }
        void clear() {
            first.fill(0xFF);
            last.fill(0);
        }
        void mark(std::uint32_t row, std::uint32_t a, std::uint32_t b) {
            first[row] = std::min(first[row], static_cast<std::uint8_t>(a));
            last[row] = std::max(last[row], static_cast<std::uint8_t>(b));
        }
        // rows from..from + count - 1, all within the screen
        void mark_rows(std::uint32_t from, std::uint32_t count, std::uint32_t a, std::uint32_t b) {
            const auto fa = static_cast<std::uint8_t>(a), lb = static_cast<std::uint8_t>(b);
            std::uint8_t* f = first.data() + from;
            std::uint8_t* l = last.data() + from;
            std::uint32_t i = 0;
#if defined(__SSE2__)
            const __m128i va = _mm_set1_epi8(static_cast<char>(fa)), vb = _mm_set1_epi8(static_cast<char>(lb));
            for (; i + 16 <= count; i += 16) {
                auto* pf = reinterpret_cast<__m128i*>(f + i);
                auto* pl = reinterpret_cast<__m128i*>(l + i);
                _mm_storeu_si128(pf, _mm_min_epu8(_mm_loadu_si128(pf), va));
                _mm_storeu_si128(pl, _mm_max_epu8(_mm_loadu_si128(pl), vb));
            }
#endif
            for (; i < count; ++i) {
                f[i] = std::min(f[i], fa);
                l[i] = std::max(l[i], lb);
            }
        }
        bool any(std::uint32_t row) const { return first[row] <= last[row]; }
    };
    DirtyRows dirty;                        // pixel rows, byte columns
    std::array<Columns, 32> text_dirty{};  // text rows (0-based), cells
};

}  // namespace pc98
