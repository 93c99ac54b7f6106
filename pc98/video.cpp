#include "pc98/video.h"

#include <algorithm>
#include <cstring>

#include "pc98/machine.h"
#include "pc98/video_state.h"

namespace pc98 {

namespace {

constexpr std::uint8_t kBlank = 0x20;
constexpr std::uint8_t kWhiteVisible = 0xE1;

constexpr std::uint16_t kFlipflop1Port = 0x68;
constexpr std::uint16_t kFlipflop2Port = 0x6A;
constexpr std::uint16_t kDisplayBankPort = 0xA4;
constexpr std::uint16_t kDrawBankPort = 0xA6;

constexpr int kFlipflop1Lines = 4;  // 68h 08h/09h: 200/400 lines
constexpr int kFlipflop2Analog = 0;  // 6Ah 00h/01h: 8-colour digital / 16-colour analog

// Plane memory windows: plane and offset of a linear address, or plane -1.
// Planes 0-2 lie back to back from A8000h, plane 3 alone at E0000h.
constexpr std::uint32_t kPlanes012 = 0xA8000;
constexpr std::uint32_t kPlane3 = 0xE0000;
struct PlaneAddress {
    int plane;
    std::uint32_t offset;
};
PlaneAddress plane_address(std::uint32_t a) {
    if (a - kPlanes012 < 3u * kPlaneBytes) return {static_cast<int>((a - kPlanes012) / kPlaneBytes), (a - kPlanes012) % kPlaneBytes};
    if (a - kPlane3 < static_cast<std::uint32_t>(kPlaneBytes)) return {3, a - kPlane3};
    return {-1, 0};
}

}  // namespace

// ---- state

void Video::State::reset() {
    for (int i = 0; i < kTextAreaBytes; i += 2) {
        text[i] = kBlank;
        text[i + 1] = 0x00;
        text[kTextAreaBytes + i] = kWhiteVisible;
        text[kTextAreaBytes + i + 1] = 0x00;
    }
    for (auto& bank : banks) {
        for (int p = 0; p < kPlanes; ++p) bank[p].fill(0);
    }
    displayed_bank = 0;
    drawn_bank = 0;
    grcg.reset();
    gdc.reset();
    text_gdc.reset();
    palette.reset();
    flipflop1 = {};
    flipflop1[kFlipflop1Lines] = true;
    flipflop2 = {};
    graphics_on = false;
    text_on = true;
    crt_mode = 0x00;
    crt_mode_set = false;
    display_area = 0xC0;
    cg_access_mode = 0x00;
    hires_cursor_form = {};
    mark_all();
}

void Video::State::dot(int plane, std::uint32_t byte, std::uint8_t mask, DotOp op) {
    PlaneBank& bank = banks[drawn_bank];
    if (grcg.on()) {
        // The charger takes the GDC's write: the dot gets the tile colour in
        // every enabled plane.
        grcg.write(bank, byte, op == DotOp::Clear ? 0 : mask);
    } else {
        std::uint8_t& b = bank[plane][byte];
        switch (op) {
        case DotOp::Set: b |= mask; break;
        case DotOp::Clear: b = static_cast<std::uint8_t>(b & ~mask); break;
        case DotOp::Complement: b ^= mask; break;
        }
    }
    mark_plane_byte(drawn_bank, byte);
}

void Video::State::mark_plane_rows(std::uint32_t offset, std::uint32_t bytes) {
    std::uint32_t row = offset / kBytesPerRow, column = offset % kBytesPerRow;
    while (row < kScreenHeight) {
        const std::uint32_t n = std::min<std::uint32_t>(bytes, kBytesPerRow - column);
        dirty.mark(row, column, column + n - 1);
        bytes -= n;
        if (bytes == 0) return;
        ++row;
        column = 0;
    }
}

void Video::State::mark_cell(std::uint32_t cell) {
    // Text rows are kept as rows and spread over their pixel rows when taken:
    // a text write is far more common than a look at the dirty rows.
    const std::uint32_t row = cell / kTextColumns;
    if (row < text_dirty.size()) text_dirty[row].mark(cell % kTextColumns, cell % kTextColumns);
}

void Video::State::mark_text_byte(std::uint32_t offset) { mark_cell((offset % kTextAreaBytes) / 2); }

void Video::State::mark_cursor_change(const CursorState& before) {
    const CursorState now = text_gdc.cursor();
    if (before.shown == now.shown && before.cell == now.cell && before.top_line == now.top_line &&
        before.bottom_line == now.bottom_line && before.blink == now.blink) {
        return;
    }
    mark_cell(before.cell);
    mark_cell(now.cell);
}

// ---- the device

Video::Video(Machine& m) : m_(m), s_(std::make_unique<State>()) { s_->reset(); }
Video::~Video() = default;

void Video::reset() { s_->reset(); }

std::uint8_t Video::mem_read(std::uint32_t a) {
    if (a >= kTextVram && a < kTextVramEnd) return s_->text[a - kTextVram];
    const PlaneAddress pa = plane_address(a);
    if (pa.plane < 0) return 0xFF;
    const PlaneBank& bank = s_->banks[s_->drawn_bank];
    if (s_->grcg.on()) return s_->grcg.read(bank, pa.offset, pa.plane);
    return bank[pa.plane][pa.offset];
}

void Video::mem_write(std::uint32_t a, std::uint8_t value) { write_claimed(a, value); }

bool Video::write_claimed(std::uint32_t a, std::uint8_t value) {
    State& s = *s_;
    if (a >= kTextVram && a < kTextVramEnd) {
        const std::uint32_t offset = a - kTextVram;
        if (s.text[offset] != value) {
            s.text[offset] = value;
            s.mark_text_byte(offset);
        }
        return true;
    }
    const PlaneAddress pa = plane_address(a);
    if (pa.plane < 0) return false;
    PlaneBank& bank = s.banks[s.drawn_bank];
    if (s.grcg.on()) {
        s.grcg.write(bank, pa.offset, value);
    } else {
        bank[pa.plane][pa.offset] = value;
    }
    s.mark_plane_byte(s.drawn_bank, pa.offset);
    return true;
}

bool Video::write16_claimed(std::uint32_t a, std::uint16_t value) {
    const PlaneAddress pa = plane_address(a);
    if (pa.plane >= 0 && pa.offset + 1 < static_cast<std::uint32_t>(kPlaneBytes)) {
        State& s = *s_;
        PlaneBank& bank = s.banks[s.drawn_bank];
        if (s.grcg.on()) {
            s.grcg.write16(bank, pa.offset, value);
        } else {
            std::memcpy(bank[pa.plane].data() + pa.offset, &value, 2);
        }
        s.mark_plane_bytes(s.drawn_bank, pa.offset, 2);
        return true;
    }
    if (a >= kTextVram && a + 1 < kTextVramEnd) {
        fill16(a, value, 1);
        return true;
    }
    return false;  // a word across two regions, or not the video's
}

void Video::fill16(std::uint32_t a, std::uint16_t value, std::uint32_t words) {
    State& s = *s_;
    const auto lo = static_cast<std::uint8_t>(value), hi = static_cast<std::uint8_t>(value >> 8);
    if (a >= kTextVram && a < kTextVramEnd) {
        // Only the bytes that change mark their cell.
        std::uint8_t* t = s.text.data() + (a - kTextVram);
        for (std::uint32_t i = 0; i < 2 * words; i += 2) {
            if (t[i] != lo) {
                t[i] = lo;
                s.mark_text_byte(a - kTextVram + i);
            }
            if (t[i + 1] != hi) {
                t[i + 1] = hi;
                s.mark_text_byte(a - kTextVram + i + 1);
            }
        }
        return;
    }
    const PlaneAddress pa = plane_address(a);
    if (pa.plane < 0 || words == 0) return;
    PlaneBank& bank = s.banks[s.drawn_bank];
    if (s.grcg.on()) {
        s.grcg.fill16(bank, pa.offset, value, words);
    } else {
        std::uint8_t* b = bank[pa.plane].data() + pa.offset;
        for (std::uint32_t i = 0; i < words; ++i, b += 2) std::memcpy(b, &value, 2);
    }
    s.mark_plane_bytes(s.drawn_bank, pa.offset, 2 * words);
}

void Video::write_block(std::uint32_t a, const std::uint8_t* bytes, std::uint32_t n) {
    State& s = *s_;
    if (a >= kTextVram && a < kTextVramEnd) {
        std::uint8_t* t = s.text.data() + (a - kTextVram);
        for (std::uint32_t i = 0; i < n; ++i) {
            if (t[i] != bytes[i]) {
                t[i] = bytes[i];
                s.mark_text_byte(a - kTextVram + i);
            }
        }
        return;
    }
    const PlaneAddress pa = plane_address(a);
    if (pa.plane < 0 || n == 0) return;
    PlaneBank& bank = s.banks[s.drawn_bank];
    if (s.grcg.on()) {
        s.grcg.write_bytes(bank, pa.offset, bytes, n);
    } else {
        std::memcpy(bank[pa.plane].data() + pa.offset, bytes, n);
    }
    s.mark_plane_bytes(s.drawn_bank, pa.offset, n);
}

void Video::write_rows(std::uint32_t a, std::uint32_t stride, const std::uint8_t* bytes, std::uint32_t n,
                       std::uint32_t rows, std::uint32_t step) {
    State& s = *s_;
    const PlaneAddress pa = plane_address(a);
    if (pa.plane < 0 || !s.grcg.on()) {
        for (std::uint32_t r = 0; r < rows; ++r) write_block(a + r * stride, bytes + r * step, n);
        return;
    }
    s.grcg.write_rows(s.banks[s.drawn_bank], pa.offset, stride, bytes, n, rows, step);
    const std::uint32_t column = pa.offset % kBytesPerRow;
    if (s.drawn_bank == s.displayed_bank && stride == kBytesPerRow && column + n <= kBytesPerRow) {
        // A bitmap's rows on successive pixel rows: the same columns in each.
        const std::uint32_t y = pa.offset / kBytesPerRow;
        if (y < kScreenHeight) s.dirty.mark_rows(y, std::min<std::uint32_t>(rows, kScreenHeight - y), column, column + n - 1);
        return;
    }
    for (std::uint32_t r = 0; r < rows; ++r) s.mark_plane_bytes(s.drawn_bank, pa.offset + r * stride, n);
}

void Video::read_block(std::uint32_t a, std::uint8_t* bytes, std::uint32_t n) {
    const State& s = *s_;
    if (a >= kTextVram && a < kTextVramEnd) {
        std::memcpy(bytes, s.text.data() + (a - kTextVram), n);
        return;
    }
    const PlaneAddress pa = plane_address(a);
    if (pa.plane < 0) {
        std::memset(bytes, 0xFF, n);
        return;
    }
    const PlaneBank& bank = s.banks[s.drawn_bank];
    if (s.grcg.on() && !s.grcg.rmw()) {
        for (std::uint32_t i = 0; i < n; ++i) bytes[i] = s.grcg.read(bank, pa.offset + i, pa.plane);
    } else {
        std::memcpy(bytes, bank[pa.plane].data() + pa.offset, n);
    }
}

bool Video::port_in(std::uint16_t port, std::uint8_t& value) {
    State& s = *s_;
    if (s.gdc.port_in(port, value)) return true;
    if (port == GdcText::kStatusParamPort || port == GdcText::kCommandDataPort) {
        return s.text_gdc.port_in(port, value);
    }
    if (s.palette.port_in(port, value)) return true;
    switch (port) {
    case kDisplayBankPort: value = static_cast<std::uint8_t>(s.displayed_bank); return true;
    case kDrawBankPort: value = static_cast<std::uint8_t>(s.drawn_bank); return true;
    default: return false;
    }
}

bool Video::port_out(std::uint16_t port, std::uint8_t value) {
    // The charger's ports, written around every line, box and glyph, first
    // and without the set-up the others need.
    if (s_->grcg.port_out(port, value)) return true;
    return other_port_out(port, value);
}

bool Video::other_port_out(std::uint16_t port, std::uint8_t value) {
    State& s = *s_;
    if (s.gdc.port_out(port, value)) return true;
    if (port == GdcText::kStatusParamPort || port == GdcText::kCommandDataPort) {
        const CursorState before = s.text_gdc.cursor();
        s.text_gdc.port_out(port, value);
        s.mark_cursor_change(before);
        return true;
    }
    if (s.palette.port_out(port, value)) {
        s.mark_all();
        return true;
    }
    switch (port) {
    case kFlipflop1Port:
        s.flipflop1[(value >> 1) & 0x07] = (value & 0x01) != 0;
        s.mark_all();
        return true;
    case kFlipflop2Port:
        s.flipflop2[value >> 1] = (value & 0x01) != 0;
        s.palette.set_analog_mode(s.flipflop2[kFlipflop2Analog]);
        s.mark_all();
        return true;
    case kDisplayBankPort:
        s.displayed_bank = value & 0x01;
        s.mark_all();
        return true;
    case kDrawBankPort:
        s.drawn_bank = value & 0x01;
        return true;
    default:
        return false;
    }
}

// ---- state for frontends and tests

const std::uint8_t* Video::text_vram() const { return s_->text.data(); }
const std::uint8_t* Video::attribute_vram() const { return s_->text.data() + kTextAreaBytes; }
const std::uint8_t* Video::plane(int bank, int index) const { return s_->banks[bank & 1][index & 3].data(); }
int Video::displayed_bank() const { return s_->displayed_bank; }
int Video::drawn_bank() const { return s_->drawn_bank; }
bool Video::graphics_on() const { return s_->graphics_on; }
bool Video::text_on() const { return s_->text_on; }
bool Video::analog_mode() const { return s_->palette.analog_mode(); }
Rgb4 Video::analog_palette(int entry) const { return s_->palette.analog(entry); }
std::uint8_t Video::digital_palette(int colour) const { return s_->palette.digital(colour); }
std::uint8_t Video::crt_mode() const { return s_->crt_mode; }
int Video::text_rows() const { return s_->text_rows(); }
int Video::raster_lines_per_row() const { return s_->raster_lines(); }
CursorState Video::cursor() const { return s_->text_gdc.cursor(); }
bool Video::mode_flipflop1(int select) const { return s_->flipflop1[select & 0x07]; }
bool Video::mode_flipflop2(int select) const { return s_->flipflop2[select & 0x7F]; }
std::uint8_t Video::display_area() const { return s_->display_area; }
std::uint8_t Video::cg_access_mode() const { return s_->cg_access_mode; }

std::bitset<kScreenHeight> Video::take_dirty_rows() { return take_dirty_area().rows; }

DirtyArea Video::take_dirty_area() {
    State& s = *s_;
    const std::uint32_t lines = static_cast<std::uint32_t>(s.raster_lines());
    for (std::uint32_t row = 0; row < s.text_dirty.size(); ++row) {
        const State::Columns c = s.text_dirty[row];
        if (!c.any()) continue;
        const std::uint32_t y = row * lines;
        if (y < kScreenHeight) s.dirty.mark_rows(y, std::min<std::uint32_t>(lines, kScreenHeight - y), c.first, c.last);
    }
    DirtyArea area;
    for (std::size_t y = 0; y < kScreenHeight; ++y) {
        if (!s.dirty.any(y)) continue;
        area.rows.set(y);
        area.first[y] = s.dirty.first[y];
        area.last[y] = s.dirty.last[y];
    }
    s.dirty.clear();
    s.text_dirty.fill({});
    return area;
}

}  // namespace pc98
