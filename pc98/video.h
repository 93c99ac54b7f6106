// The display side of the machine: text and attribute VRAM, two banks of four
// graphics planes with the bank selectors, the graphic charger (grcg.h), the
// graphics and the text GDC (gdc.h), the palette (palette.h) and the mode
// flip-flops. Their ports are mapped in io_map.cpp. The CRT BIOS
// (crt_bios.h) sets the display's modes and switches; frontends read its
// state to compose the screen.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "pc98/gdc.h"
#include "pc98/memory_map.h"
#include "pc98/screen_changes.h"

namespace pc98 {

class Grcg;
class Palette;

struct Rgb4 {
    std::uint8_t r = 0, g = 0, b = 0;  // levels 0..15
};

class Video {
public:
    Video();
    ~Video();
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;

    void reset();  // power-on state: display switches, banks 0, digital palette, clear VRAM

    // The chips and latches behind the display's ports (io_map.cpp).
    Gdc& text_gdc();
    Gdc& graphics_gdc();
    Grcg& grcg();
    Palette& palette();
    void write_mode_flipflop1(std::uint8_t value);  // flip-flop number * 2 + value
    void write_mode_flipflop2(std::uint8_t value);
    void set_displayed_bank(std::uint8_t value);    // bit 0
    void set_drawn_bank(std::uint8_t value);        // bit 0

    // Memory window (memory_map.h): text VRAM, attribute VRAM, planes 0-2
    // and plane 3 of the drawn bank.
    static bool claims(std::uint32_t linear);
    std::uint8_t mem_read(std::uint32_t linear);
    // The write when the address is the video's, in one decode; false (and
    // nothing written) when it is not.
    bool write_claimed(std::uint32_t linear, std::uint8_t value);
    // A word (low byte first) into one plane in one decode, as the library
    // writes through the charger; false (and nothing written) for any other
    // address, which then goes byte by byte.
    bool write16_claimed(std::uint32_t linear, std::uint16_t value);

    // Runs of accesses that stay within one region of kVideoRegions. Each
    // acts exactly as its single accesses in order. region_end() is the end
    // of the region holding an address, or for memory outside them the start
    // of the next one (at most kMemoryBytes).
    static std::uint32_t region_end(std::uint32_t linear);
    void fill16(std::uint32_t linear, std::uint16_t value, std::uint32_t words);
    void write_block(std::uint32_t linear, const std::uint8_t* bytes, std::uint32_t n);
    void read_block(std::uint32_t linear, std::uint8_t* bytes, std::uint32_t n);
    // `rows` blocks of `n` bytes, `stride` apart, all within the region; the
    // bytes of each block `step` after the last one's (0: the same again).
    void write_rows(std::uint32_t linear, std::uint32_t stride, const std::uint8_t* bytes, std::uint32_t n,
                    std::uint32_t rows, std::uint32_t step);
    // Machine::span_rows_to's rows, at most a pixel row's bytes each.
    void write_span_rows(std::uint32_t linear, std::uint32_t stride, std::uint32_t words, std::uint16_t first,
                         std::uint16_t last, std::uint32_t rows);

    // What a run of writes through the charger reaches: the drawn bank, and
    // the dirty marks while it is the bank shown (else null). The machine's
    // string operations write a line's, a box's or a glyph's rows there in
    // one step, as write_rows and write_span_rows would.
    struct Drawing {
        PlaneBank* bank = nullptr;
        ScreenChanges* changes = nullptr;
    };
    const Drawing& drawing() const { return drawing_; }
    // The offset in its plane of an address in a plane window; false for
    // any other address.
    static bool plane_offset(std::uint32_t linear, std::uint32_t& offset);

    // ---- what the CRT BIOS sets
    void set_row_lines(int lines);  // raster lines per text row: 16 (25 rows) or 20 (20 rows)
    void set_text_on(bool on);
    void set_graphics_on(bool on);
    void set_cursor_shown(bool shown);
    void set_cursor_cell(std::uint16_t cell);
    void set_cursor_form(int top_line, int bottom_line, bool blink);

    // ---- state for frontends and tests
    const std::uint8_t* text_vram() const;       // kTextAreaBytes bytes from A0000h
    const std::uint8_t* attribute_vram() const;  // kTextAreaBytes bytes from A2000h
    const std::uint8_t* plane(int bank, int index) const;  // kPlaneBytes bytes
    int displayed_bank() const;  // port A4h
    int drawn_bank() const;      // port A6h
    bool graphics_on() const;    // int 18h 40h / 41h
    bool text_on() const;        // int 18h 0Ch / 0Dh
    bool analog_mode() const;    // mode flip-flop at 6Ah: 16-colour analog palette
    Rgb4 analog_palette(int entry) const;
    std::uint8_t digital_palette(int colour) const;  // 0..7 -> 3-bit GRB value
    int text_rows() const;                           // 20 or 25
    int raster_lines_per_row() const;                // 16 or 20
    CursorState cursor() const;

    // Recorded settings that change nothing this machine draws.
    bool mode_flipflop1(int select) const;  // port 68h: 4 = 400 lines, ...
    bool mode_flipflop2(int select) const;  // port 6Ah: 0 = analog palette, ...

    // What of the shown picture may have changed since the last call:
    // writes into the displayed bank and text cells, with their columns;
    // cursor changes by their cells; palette, bank, mode and display
    // switches mark everything.
    DirtyArea take_dirty_area();

private:
    // write_span_rows without the charger, or outside the planes.
    [[gnu::noinline]] void span_rows_as_bytes(std::uint32_t linear, std::uint32_t stride, std::uint32_t words,
                                              std::uint16_t first, std::uint16_t last, std::uint32_t rows);
    // The dirty marks of `rows` runs of n plane bytes, `stride` apart.
    void mark_rows_written(std::uint32_t offset, std::uint32_t stride, std::uint32_t n, std::uint32_t rows);
    void update_drawing();
    struct State;
    std::unique_ptr<State> s_;
    Drawing drawing_;
};

inline bool Video::plane_offset(std::uint32_t a, std::uint32_t& offset) {
    if (kPlanes012.holds(a)) {
        offset = (a - kPlanes012.start) % kPlaneBytes;
        return true;
    }
    if (kPlane3.holds(a)) {
        offset = a - kPlane3.start;
        return true;
    }
    return false;
}

// The memory window, decoded where every access asks.
inline bool Video::claims(std::uint32_t a) {
    return kTextMemory.holds(a) || kPlanes012.holds(a) || kPlane3.holds(a);
}

namespace detail {
// region_end for every 8 KB of the address space, from kVideoRegions: their
// bounds all fall on 8 KB, so one look-up answers for any address.
inline constexpr std::uint32_t kRegionGrain = 0x2000;
inline constexpr auto kRegionEnds = [] {
    std::array<std::uint32_t, kMemoryBytes / kRegionGrain> ends{};
    for (std::uint32_t g = 0; g < ends.size(); ++g) {
        const std::uint32_t a = g * kRegionGrain;
        ends[g] = kMemoryBytes;
        for (const Region& r : kVideoRegions) {
            if (a < r.start) {  // memory before the region
                ends[g] = r.start;
                break;
            }
            if (a < r.end) {
                ends[g] = r.end;
                break;
            }
        }
    }
    return ends;
}();
static_assert([] {
    for (const Region& r : kVideoRegions)
        if (r.start % kRegionGrain != 0 || r.end % kRegionGrain != 0) return false;
    return true;
}());
}  // namespace detail

inline std::uint32_t Video::region_end(std::uint32_t a) { return detail::kRegionEnds[a / detail::kRegionGrain]; }

}  // namespace pc98
