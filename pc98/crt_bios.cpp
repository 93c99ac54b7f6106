// CRT BIOS, int 18h: text mode and cursor, graphics display and display area.
//
//   0Ah CRT mode set      AL mode byte (bit 0 20-row mode); work-area byte
//                         053Bh becomes the raster lines per row - 1
//   0Bh CRT mode sense    AL mode byte; bit 4 on a high-resolution machine in
//                         its 31-line mode
//   0Ch / 0Dh             text display on / off
//   11h / 12h             cursor display on / off
//   13h cursor address    DX byte offset in text VRAM
//   1Bh CG access mode    AL
//   1Eh cursor form       high-resolution machine: AL, DL, DH
//   40h / 41h             graphics display on / off
//   42h display area      CH bits 7-6 lines, bit 4 displayed bank
#include "pc98/machine.h"
#include "pc98/video.h"
#include "pc98/video_state.h"

namespace pc98 {

namespace {
constexpr std::uint8_t kThirtyOneLines = 0x10;
constexpr std::uint8_t kHighResolution = 0x08;  // work-area byte 0501h
}  // namespace

bool Video::int18(Regs& r) {
    State& s = *s_;
    const CursorState before = s.text_gdc.cursor();
    switch (r.ah()) {
    case 0x0A: {
        s.crt_mode = r.al();
        s.crt_mode_set = true;
        const int lines = s.raster_lines();
        m_.write8(0x0000, kBiosRasterLines, static_cast<std::uint8_t>(lines - 1));
        s.text_gdc.set_cursor_form(0, lines - 1, before.blink);
        s.mark_all();
        return true;
    }
    case 0x0B: {
        std::uint8_t mode = s.crt_mode;
        // A high-resolution machine starts in its 31-line mode.
        if (!s.crt_mode_set && (m_.read8(0x0000, kBiosMachineFlags) & kHighResolution)) {
            mode |= kThirtyOneLines;
        }
        r.set_al(mode);
        return true;
    }
    case 0x0C: s.text_on = true; s.mark_all(); return true;
    case 0x0D: s.text_on = false; s.mark_all(); return true;
    case 0x11: s.text_gdc.set_cursor_shown(true); break;
    case 0x12: s.text_gdc.set_cursor_shown(false); break;
    case 0x13: s.text_gdc.set_cursor_cell(static_cast<std::uint16_t>(r.dx / 2)); break;
    case 0x1B: s.cg_access_mode = r.al(); return true;
    case 0x1E: s.hires_cursor_form = {r.al(), r.dl(), r.dh()}; return true;
    case 0x40: s.graphics_on = true; s.mark_all(); return true;
    case 0x41: s.graphics_on = false; s.mark_all(); return true;
    case 0x42:
        s.display_area = r.ch();
        s.displayed_bank = (r.ch() >> 4) & 0x01;
        s.mark_all();
        return true;
    default:
        return false;
    }
    s.mark_cursor_change(before);
    return true;
}

}  // namespace pc98
