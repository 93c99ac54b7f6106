// CRT BIOS, int 18h: text mode and cursor, graphics display and display area.
//
//   0Ah CRT mode set      AL mode byte (bit 0 20-row mode); work-area byte
//                         053Bh becomes the raster lines per row - 1, and the
//                         cursor covers the whole new row
//   0Bh CRT mode sense    AL mode byte; bit 4 on a high-resolution machine in
//                         its 31-line mode
//   0Ch / 0Dh             text display on / off
//   11h / 12h             cursor display on / off
//   13h cursor address    DX byte offset in text VRAM
//   1Bh CG access mode    AL
//   1Eh cursor form       high-resolution machine: AL, DL, DH
//   40h / 41h             graphics display on / off
//   42h display area      CH bits 7-6 lines, bit 4 displayed bank
//
// What the BIOS itself remembers (the mode byte, the display area, the CG
// access mode, the high-resolution cursor form) is kept here; what the
// display shows is set in the video (video.h).
#pragma once

#include <array>
#include <cstdint>

#include "pc98/regs.h"

namespace pc98 {

class Machine;
class Video;

class CrtBios {
public:
    CrtBios(Machine& m, Video& video);

    void reset();         // as at power-on: mode 00h never set, display area C0h
    bool int18(Regs& r);  // false for the functions above none

    std::uint8_t mode() const { return mode_; }  // the mode byte of 0Ah
    std::uint8_t display_area() const { return display_area_; }
    std::uint8_t cg_access_mode() const { return cg_access_mode_; }
    const std::array<std::uint8_t, 3>& hires_cursor_form() const { return hires_cursor_form_; }

private:
    Machine& m_;
    Video& video_;
    std::uint8_t mode_ = 0x00;
    bool mode_set_ = false;  // a 0Ah has run since power-on
    std::uint8_t display_area_ = 0xC0;
    std::uint8_t cg_access_mode_ = 0x00;
    std::array<std::uint8_t, 3> hires_cursor_form_{};  // 1Eh AL, DL, DH
};

}  // namespace pc98
