// Graphics GDC (uPD7220): A0h status read / parameter write, A2h command write
// / data read.
//
// Status: bit 0 data ready, 1 FIFO full (never: commands run at once), 2 FIFO
// empty, 3 drawing, 5 vertical retrace (toggles on every read). After FIGD the
// next two status reads show drawing, then it clears.
//
// Commands and their parameters:
//   49h CSRW   P1 EAD low, P2 EAD mid, P3 bits 0-1 EAD high, bits 4-7 dAD
//   4Ch FIGS   P1 figure byte (bits 0-2 direction, bit 3 line), then DC, D,
//              D2, D1, each low byte first; 14-bit values, D's two's complement
//   6Ch FIGD   draw the figure from the cursor
//   78h TEXTW  P1, P2: the 16-bit line pattern, low byte first
//   20h-23h    WDAT: drawing mode replace, complement, clear, set
// Others are accepted and their parameters dropped.
//
// Word address space: bits 14-15 choose the plane (4000h plane 0, 8000h plane
// 1, C000h plane 2, 0000h plane 3), bits 0-13 the word within it, 40 words per
// pixel row. dAD is the pixel within the word's 16-pixel group: byte
// 2 * word + dAD / 8, bit 7 - dAD % 8.
#pragma once

#include <array>
#include <cstdint>

namespace pc98 {

class PortMap;

enum class DotOp { Set, Clear, Complement };

// The display memory the GDC draws into: one dot at a time.
class GdcDisplayMemory {
public:
    virtual ~GdcDisplayMemory() = default;
    virtual void dot(int plane, std::uint32_t byte, std::uint8_t mask, DotOp op) = 0;
};

class GdcGraphics {
public:
    static constexpr std::uint16_t kStatusParamPort = 0xA0;
    static constexpr std::uint16_t kCommandDataPort = 0xA2;

    static constexpr std::uint8_t kDataReady = 0x01;
    static constexpr std::uint8_t kFifoFull = 0x02;
    static constexpr std::uint8_t kFifoEmpty = 0x04;
    static constexpr std::uint8_t kDrawing = 0x08;
    static constexpr std::uint8_t kVsync = 0x20;

    static constexpr std::uint8_t kCsrw = 0x49;
    static constexpr std::uint8_t kFigs = 0x4C;
    static constexpr std::uint8_t kFigd = 0x6C;
    static constexpr std::uint8_t kTextw = 0x78;

    enum class Mode : std::uint8_t { Replace = 0, Complement = 1, Clear = 2, Set = 3 };

    explicit GdcGraphics(GdcDisplayMemory& memory) : memory_(memory) {}

    void reset();
    void bind(PortMap& ports);  // A0h, A2h

    std::uint8_t read_status();                // port A0h
    std::uint8_t read_data() const;            // port A2h: no read commands are served, 00h
    void write_parameter(std::uint8_t value);  // port A0h
    void write_command(std::uint8_t value);    // port A2h

    std::uint32_t ead() const { return ead_; }
    int dad() const { return dad_; }
    Mode mode() const { return mode_; }
    std::uint16_t pattern() const { return pattern_; }

private:
    void draw();
    void plot(int pattern_bit);
    void step(int dx, int dy);

    GdcDisplayMemory& memory_;
    std::uint8_t command_ = 0;
    int param_index_ = 0;

    std::uint32_t ead_ = 0;  // 18-bit word address
    int dad_ = 0;            // pixel within the word, 0..15
    Mode mode_ = Mode::Replace;
    std::uint16_t pattern_ = 0xFFFF;

    std::uint8_t figure_ = 0;
    std::array<std::uint16_t, 4> figs_{};  // DC, D, D2, D1 as sent

    int drawing_reads_ = 0;
    bool vsync_ = false;
};

}  // namespace pc98
