// The display side of the machine: text and attribute VRAM, two banks of four
// graphics planes with the bank selectors (ports A4h/A6h), the graphic charger
// (grcg.h), the graphics GDC (gdc_graphics.h), the text GDC (gdc_text.h), the
// palette (palette.h), the mode flip-flops (68h, 6Ah) and the int 18h CRT and
// graphics functions. Frontends read its state to compose the screen.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>

#include "pc98/regs.h"

namespace pc98 {

class Machine;

inline constexpr int kPlaneBytes = 0x8000;  // 32 KB per plane, 32000 shown
inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 400;

struct Rgb4 {
    std::uint8_t r = 0, g = 0, b = 0;  // levels 0..15
};

// The part of the picture that may have changed: pixel rows, and in each
// marked row the byte columns first..last (eight pixels, one text cell each).
struct DirtyArea {
    std::bitset<kScreenHeight> rows;
    std::array<std::uint8_t, kScreenHeight> first{}, last{};
};

struct CursorState {
    bool shown = false;      // int 18h 11h / 12h
    std::uint16_t cell = 0;  // cell index (byte offset / 2) set by int 18h 13h
    int top_line = 0;        // raster lines of the cursor within the row (text GDC 4Bh)
    int bottom_line = 15;
    bool blink = true;
};

class Video {
public:
    explicit Video(Machine& m);
    ~Video();

    void reset();  // power-on state: display switches, banks 0, digital palette, clear VRAM

    // Memory window: text VRAM A0000h-A1FFFh, attribute VRAM A2000h-A3FFFh,
    // planes 0-2 at A8000h-BFFFFh and plane 3 at E0000h-E7FFFh.
    static bool claims(std::uint32_t linear);
    std::uint8_t mem_read(std::uint32_t linear);
    void mem_write(std::uint32_t linear, std::uint8_t value);
    // The write when the address is the video's, in one decode; false (and
    // nothing written) when it is not.
    bool write_claimed(std::uint32_t linear, std::uint8_t value);
    // A word (low byte first) into one plane in one decode, as the library
    // writes through the charger; false (and nothing written) for any other
    // address, which then goes byte by byte.
    bool write16_claimed(std::uint32_t linear, std::uint16_t value);

    // Runs of accesses that stay within one region: text and attribute VRAM,
    // or one plane window. Each acts exactly as its single accesses in order.
    // region_end() is the end of the region holding an address, or for memory
    // outside the window the start of the next region (at most 100000h).
    static std::uint32_t region_end(std::uint32_t linear);
    void fill16(std::uint32_t linear, std::uint16_t value, std::uint32_t words);
    void write_block(std::uint32_t linear, const std::uint8_t* bytes, std::uint32_t n);
    void read_block(std::uint32_t linear, std::uint8_t* bytes, std::uint32_t n);
    // `rows` blocks of `n` bytes, `stride` apart, all within the region; the
    // bytes of each block `step` after the last one's (0: the same again).
    void write_rows(std::uint32_t linear, std::uint32_t stride, const std::uint8_t* bytes, std::uint32_t n,
                    std::uint32_t rows, std::uint32_t step);

    // I/O ports of the display devices; false when the port is not one of them.
    bool port_in(std::uint16_t port, std::uint8_t& value);
    bool port_out(std::uint16_t port, std::uint8_t value);

    // int 18h CRT and graphics functions (0Ah, 0Bh, 0Ch, 0Dh, 11h, 12h, 13h,
    // 1Bh, 1Eh, 40h, 41h, 42h); false for the others.
    bool int18(Regs& r);

    // ---- state for frontends and tests
    const std::uint8_t* text_vram() const;       // 0x2000 bytes from A0000h
    const std::uint8_t* attribute_vram() const;  // 0x2000 bytes from A2000h
    const std::uint8_t* plane(int bank, int index) const;  // kPlaneBytes bytes
    int displayed_bank() const;  // port A4h
    int drawn_bank() const;      // port A6h
    bool graphics_on() const;    // int 18h 40h / 41h
    bool text_on() const;        // int 18h 0Ch / 0Dh
    bool analog_mode() const;    // mode flip-flop at 6Ah: 16-colour analog palette
    Rgb4 analog_palette(int entry) const;
    std::uint8_t digital_palette(int colour) const;  // 0..7 -> 3-bit GRB value
    std::uint8_t crt_mode() const;                   // mode byte of int 18h 0Ah
    int text_rows() const;                           // 20 or 25
    int raster_lines_per_row() const;                // 16 or 20
    CursorState cursor() const;

    // Recorded settings that change nothing this machine draws.
    bool mode_flipflop1(int select) const;  // port 68h: 4 = 400 lines, ...
    bool mode_flipflop2(int select) const;  // port 6Ah: 0 = analog palette, ...
    std::uint8_t display_area() const;      // int 18h 42h CH
    std::uint8_t cg_access_mode() const;    // int 18h 1Bh AL

    // Pixel rows (0..399) whose shown picture may have changed since the last
    // call: writes into the displayed bank, text cells, cursor, palette, bank
    // and display switches (the last ones mark every row).
    std::bitset<kScreenHeight> take_dirty_rows();
    // The same with the columns written in each row; either take clears both.
    DirtyArea take_dirty_area();

private:
    bool other_port_out(std::uint16_t port, std::uint8_t value);

    struct State;
    Machine& m_;
    std::unique_ptr<State> s_;
};

// The memory window, decoded where every access asks.
inline bool Video::claims(std::uint32_t a) {
    return (a - 0xA0000u < 0x4000u) || (a - 0xA8000u < 3u * kPlaneBytes) || (a - 0xE0000u < 1u * kPlaneBytes);
}

inline std::uint32_t Video::region_end(std::uint32_t a) {
    if (a < 0xA0000) return 0xA0000;                                           // conventional memory
    if (a < 0xA4000) return 0xA4000;                                           // text and attribute VRAM
    if (a < 0xA8000) return 0xA8000;                                           // memory between
    if (a < 0xC0000) return a - (a - 0xA8000) % kPlaneBytes + kPlaneBytes;  // planes 0-2
    if (a < 0xE0000) return 0xE0000;
    if (a < 0xE8000) return 0xE8000;                                           // plane 3
    return 0x100000;
}

}  // namespace pc98
