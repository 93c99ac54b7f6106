#include "pc98/crt_bios.h"

#include "pc98/machine.h"

namespace pc98 {

namespace {
constexpr std::uint8_t kTwentyRows = 0x01;      // mode byte of 0Ah
constexpr std::uint8_t kThirtyOneLines = 0x10;  // mode byte of 0Bh
constexpr std::uint8_t kHighResolution = 0x08;  // work-area byte 0501h
}  // namespace

CrtBios::CrtBios(Machine& m, Video& video) : m_(m), video_(video) {}

void CrtBios::reset() {
    mode_ = 0x00;
    mode_set_ = false;
    display_area_ = 0xC0;
    cg_access_mode_ = 0x00;
    hires_cursor_form_ = {};
}

bool CrtBios::int18(Regs& r) {
    switch (r.ah()) {
    case 0x0A: {
        mode_ = r.al();
        mode_set_ = true;
        const int lines = (mode_ & kTwentyRows) ? 20 : 16;
        video_.set_row_lines(lines);
        m_.write8(0x0000, kBiosRasterLines, static_cast<std::uint8_t>(lines - 1));
        video_.set_cursor_form(0, lines - 1, video_.cursor().blink);
        return true;
    }
    case 0x0B: {
        std::uint8_t mode = mode_;
        // A high-resolution machine starts in its 31-line mode.
        if (!mode_set_ && (m_.read8(0x0000, kBiosMachineFlags) & kHighResolution)) mode |= kThirtyOneLines;
        r.set_al(mode);
        return true;
    }
    case 0x0C: video_.set_text_on(true); return true;
    case 0x0D: video_.set_text_on(false); return true;
    case 0x11: video_.set_cursor_shown(true); return true;
    case 0x12: video_.set_cursor_shown(false); return true;
    case 0x13: video_.set_cursor_cell(static_cast<std::uint16_t>(r.dx / 2)); return true;
    case 0x1B: cg_access_mode_ = r.al(); return true;
    case 0x1E: hires_cursor_form_ = {r.al(), r.dl(), r.dh()}; return true;
    case 0x40: video_.set_graphics_on(true); return true;
    case 0x41: video_.set_graphics_on(false); return true;
    case 0x42:
        display_area_ = r.ch();
        video_.set_displayed_bank((display_area_ >> 4) & 0x01);
        return true;
    default: return false;
    }
}

}  // namespace pc98
