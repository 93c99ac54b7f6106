// Text GDC (uPD7220): 60h status read / parameter write, 62h command write /
// data read. It holds the text cursor.
//
// Status: bit 0 data ready while CURD bytes remain, bit 2 FIFO empty (always),
// bit 5 vertical retrace (toggles on every read).
//
// Commands:
//   E0h CURD     data: EAD low, EAD high, EAD top, dAD low, dAD high; EAD is
//                the cursor's cell index
//   49h CSRW     P1 EAD low, P2 EAD high, P3 bits 0-1 EAD top: the cursor cell
//   4Bh CSRFORM  P1 bit 7 cursor display, bits 0-4 lines per row - 1;
//                P2 bits 0-4 cursor top line, bit 5 blink off, bits 6-7 blink
//                rate low; P3 bits 3-7 cursor bottom line, bits 0-2 blink rate
//                high
// Others are accepted and their parameters dropped.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "pc98/video.h"

namespace pc98 {

class PortMap;

class GdcText {
public:
    static constexpr std::uint16_t kStatusParamPort = 0x60;
    static constexpr std::uint16_t kCommandDataPort = 0x62;

    static constexpr std::uint8_t kDataReady = 0x01;
    static constexpr std::uint8_t kFifoEmpty = 0x04;
    static constexpr std::uint8_t kVsync = 0x20;

    static constexpr std::uint8_t kCsrw = 0x49;
    static constexpr std::uint8_t kCsrform = 0x4B;
    static constexpr std::uint8_t kCurd = 0xE0;

    // Called with the cursor as it was whenever a command, a parameter or
    // the CRT BIOS changes it.
    using CursorMoved = std::function<void(const CursorState& before)>;

    explicit GdcText(CursorMoved moved = {});

    void reset();  // cursor shown at cell 0, full height of a 16-line row, blinking
    void bind(PortMap& ports);  // 60h, 62h

    std::uint8_t read_status();                // port 60h
    std::uint8_t read_data();                  // port 62h: the CURD bytes in turn, then 00h
    void write_parameter(std::uint8_t value);  // port 60h
    void write_command(std::uint8_t value);    // port 62h

    // What the CRT BIOS programs directly.
    void set_cursor_cell(std::uint16_t cell);
    void set_cursor_shown(bool shown);
    void set_cursor_form(int top, int bottom, bool blink);

    CursorState cursor() const { return cursor_; }
    int lines_per_row() const { return lines_per_row_; }  // CSRFORM P1 + 1
    int blink_rate() const { return blink_rate_; }

private:
    void command(std::uint8_t c);
    void parameter(std::uint8_t p);
    template <typename Change>
    void changing_cursor(Change change);

    CursorMoved moved_;
    std::uint8_t command_ = 0;
    int param_index_ = 0;
    std::uint32_t ead_ = 0;

    CursorState cursor_{};
    int lines_per_row_ = 16;
    int blink_rate_ = 0;

    std::array<std::uint8_t, 5> data_{};
    int data_pos_ = 0;
    int data_len_ = 0;
    bool vsync_ = false;
};

}  // namespace pc98
