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
#pragma once

#include "pc98/regs.h"

namespace pc98 {

class Machine;
class Video;

class CrtBios {
public:
    CrtBios(Machine& m, Video& video);

    bool int18(Regs& r);  // false for the functions above none

private:
    Machine& m_;
    Video& video_;
};

}  // namespace pc98
