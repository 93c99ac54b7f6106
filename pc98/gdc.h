// GDC (uPD7220), the display controller. The machine has two of the same
// chip, each at a pair of ports (io_map.cpp): the text GDC at 60h/62h, which
// holds the text cursor, and the graphics GDC at A0h/A2h, which draws lines
// into the graphics planes. Each takes commands and parameters at its ports
// and gives its status and data back.
//
// Ports: base + 0 status read / parameter write, base + 2 data read /
// command write.
//
// Status: bit 0 data ready while CURD bytes remain, 1 FIFO full (never:
// commands run at once), 2 FIFO empty (always), 3 drawing, 5 vertical retrace
// (toggles on every read). After FIGD the next two status reads show
// drawing, then it clears.
//
// Commands and their parameters:
//   49h CSRW     P1 EAD low, P2 EAD mid, P3 bits 0-1 EAD high, bits 4-7 dAD;
//                on the text GDC the EAD is the cursor's cell
//   4Bh CSRFORM  P1 bit 7 cursor display, bits 0-4 lines per row - 1;
//                P2 bits 0-4 cursor top line, bit 5 blink off, bits 6-7 blink
//                rate low; P3 bits 3-7 cursor bottom line, bits 0-2 blink
//                rate high
//   E0h CURD     data: EAD low, EAD mid, EAD high, then two bytes 00h
//   4Ch FIGS     P1 figure byte (bits 0-2 direction, bit 3 line), then DC, D,
//                D2, D1, each low byte first; 14-bit values, D's two's
//                complement
//   6Ch FIGD     draw the figure from the cursor
//   78h TEXTW    P1, P2: the 16-bit line pattern, low byte first
//   20h-23h      WDAT: drawing mode replace, complement, clear, set
// Others are accepted and their parameters dropped.
//
// Drawing (the graphics GDC): the word address space's bits 14-15 choose the
// plane (4000h plane 0, 8000h plane 1, C000h plane 2, 0000h plane 3), bits
// 0-13 the word within it, 40 words per pixel row. dAD is the pixel within
// the word's 16-pixel group: byte 2 * word + dAD / 8, bit 7 - dAD % 8. The
// text GDC's display memory is the text VRAM, which this machine's programs
// write directly: it draws no figures.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace pc98 {

enum class DotOp { Set, Clear, Complement };

// The display memory the GDC draws into: one dot at a time.
class GdcDisplayMemory {
public:
    virtual ~GdcDisplayMemory() = default;
    virtual void dot(int plane, std::uint32_t byte, std::uint8_t mask, DotOp op) = 0;
};

struct CursorState {
    bool shown = false;      // CSRFORM P1 bit 7 (int 18h 11h / 12h)
    std::uint16_t cell = 0;  // the EAD: cell index (byte offset / 2), as int 18h 13h sets it
    int top_line = 0;        // raster lines of the cursor within the row (CSRFORM)
    int bottom_line = 15;
    bool blink = true;
    bool operator==(const CursorState&) const = default;
};

class Gdc {
public:
    static constexpr std::uint8_t kDataReady = 0x01;
    static constexpr std::uint8_t kFifoFull = 0x02;
    static constexpr std::uint8_t kFifoEmpty = 0x04;
    static constexpr std::uint8_t kDrawing = 0x08;
    static constexpr std::uint8_t kVsync = 0x20;

    static constexpr std::uint8_t kCsrw = 0x49;
    static constexpr std::uint8_t kCsrform = 0x4B;
    static constexpr std::uint8_t kFigs = 0x4C;
    static constexpr std::uint8_t kFigd = 0x6C;
    static constexpr std::uint8_t kTextw = 0x78;
    static constexpr std::uint8_t kCurd = 0xE0;

    enum class Mode : std::uint8_t { Replace = 0, Complement = 1, Clear = 2, Set = 3 };

    // Called with the cursor as it was whenever a command, a parameter or
    // the CRT BIOS changes it.
    using CursorMoved = std::function<void(const CursorState& before)>;

    // `memory`: where figures are drawn (null: nowhere); `moved`: who watches
    // the cursor.
    explicit Gdc(GdcDisplayMemory* memory, CursorMoved moved = {});

    void reset();  // cursor shown at cell 0, full height of a 16-line row, blinking

    std::uint8_t read_status();                // base + 0
    std::uint8_t read_data();                  // base + 2: the CURD bytes in turn, then 00h
    void write_parameter(std::uint8_t value);  // base + 0
    void write_command(std::uint8_t value);    // base + 2

    // What the CRT BIOS programs directly.
    void set_cursor_cell(std::uint16_t cell);
    void set_cursor_shown(bool shown);
    void set_cursor_form(int top, int bottom, bool blink);

    CursorState cursor() const;
    int lines_per_row() const { return lines_per_row_; }  // CSRFORM P1 + 1
    int blink_rate() const { return blink_rate_; }
    std::uint32_t ead() const { return ead_; }
    int dad() const { return dad_; }
    Mode mode() const { return mode_; }
    std::uint16_t pattern() const { return pattern_; }

private:
    void command(std::uint8_t c);
    void parameter(std::uint8_t p);
    template <typename Change>
    void changing_cursor(Change change);
    void draw();
    void plot(int pattern_bit);
    void step(int dx, int dy);

    GdcDisplayMemory* memory_;
    CursorMoved moved_;
    std::uint8_t command_ = 0;
    int param_index_ = 0;

    std::uint32_t ead_ = 0;  // 18-bit word address; the text cursor's cell
    int dad_ = 0;            // pixel within the word, 0..15
    Mode mode_ = Mode::Replace;
    std::uint16_t pattern_ = 0xFFFF;

    bool cursor_shown_ = true;
    int cursor_top_ = 0;
    int cursor_bottom_ = 15;
    bool cursor_blink_ = true;
    int lines_per_row_ = 16;
    int blink_rate_ = 0;

    std::uint8_t figure_ = 0;
    std::array<std::uint16_t, 4> figs_{};  // DC, D, D2, D1 as sent

    std::array<std::uint8_t, 5> data_{};
    int data_pos_ = 0;
    int data_len_ = 0;
    int drawing_reads_ = 0;
    bool vsync_ = false;
};

}  // namespace pc98
