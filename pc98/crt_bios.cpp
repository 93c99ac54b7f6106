#include "pc98/crt_bios.h"

#include "pc98/machine.h"

namespace pc98 {

namespace {
constexpr std::uint8_t kThirtyOneLines = 0x10;  // mode byte of 0Bh
constexpr std::uint8_t kHighResolution = 0x08;  // work-area byte 0501h
}  // namespace

CrtBios::CrtBios(Machine& m, Video& video) : m_(m), video_(video) {}

bool CrtBios::int18(Regs& r) {
    switch (r.ah()) {
    case 0x0A: {
        video_.set_crt_mode(r.al());
        const int lines = video_.raster_lines_per_row();
        m_.write8(0x0000, kBiosRasterLines, static_cast<std::uint8_t>(lines - 1));
        video_.set_cursor_form(0, lines - 1, video_.cursor().blink);
        return true;
    }
    case 0x0B: {
        std::uint8_t mode = video_.crt_mode();
        // A high-resolution machine starts in its 31-line mode.
        if (!video_.crt_mode_set() && (m_.read8(0x0000, kBiosMachineFlags) & kHighResolution)) mode |= kThirtyOneLines;
        r.set_al(mode);
        return true;
    }
    case 0x0C: video_.set_text_on(true); return true;
    case 0x0D: video_.set_text_on(false); return true;
    case 0x11: video_.set_cursor_shown(true); return true;
    case 0x12: video_.set_cursor_shown(false); return true;
    case 0x13: video_.set_cursor_cell(static_cast<std::uint16_t>(r.dx / 2)); return true;
    case 0x1B: video_.set_cg_access_mode(r.al()); return true;
    case 0x1E: video_.set_hires_cursor_form({r.al(), r.dl(), r.dh()}); return true;
    case 0x40: video_.set_graphics_on(true); return true;
    case 0x41: video_.set_graphics_on(false); return true;
    case 0x42: video_.set_display_area(r.ch()); return true;
    default: return false;
    }
}

}  // namespace pc98
