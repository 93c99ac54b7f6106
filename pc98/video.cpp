#include "pc98/video.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "pc98/gdc.h"
#include "pc98/grcg.h"
#include "pc98/grcg_runs.h"
#include "pc98/palette.h"
#include "pc98/planes.h"

namespace pc98 {

namespace {

constexpr std::uint8_t kBlank = 0x20;
constexpr std::uint8_t kWhiteVisible = 0xE1;

constexpr int kFlipflop1Lines = 4;   // 68h 08h/09h: 200/400 lines
constexpr int kFlipflop2Analog = 0;  // 6Ah 00h/01h: 8-colour digital / 16-colour analog

// Plane and offset of a linear address in the plane windows, or plane -1.
struct PlaneAddress {
    int plane;
    std::uint32_t offset;
};
[[gnu::always_inline]] inline PlaneAddress plane_address(std::uint32_t a) {
    if (kPlanes012.holds(a)) {
        const std::uint32_t at = a - kPlanes012.start;
        return {static_cast<int>(at / kPlaneBytes), at % kPlaneBytes};
    }
    if (kPlane3.holds(a)) return {3, a - kPlane3.start};
    return {-1, 0};
}

}  // namespace

// ---- state

struct Video::State final : GdcDisplayMemory {
    State()
        : gdc(this),
          text_gdc(nullptr, [this](const CursorState& before) {
              changes.mark_cell(before.cell);
              changes.mark_cell(text_gdc.cursor().cell);
          }),
          palette([this] { changes.mark_all(); }) {}
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    void reset();

    // The GDC's dots land in the bank reached by memory, through the charger
    // when it is on.
    void dot(int plane, std::uint32_t byte, std::uint8_t mask, DotOp op) override;

    void mark_plane_bytes(std::uint32_t offset, std::uint32_t bytes) {
        if (drawn_bank == displayed_bank) changes.mark_plane(offset, bytes);
    }
    void mark_text_byte(std::uint32_t offset) { changes.mark_cell((offset % kTextAreaBytes) / 2); }

    int text_rows() const { return kScreenHeight / row_lines; }

    std::array<std::uint8_t, 2 * kTextAreaBytes> text{};  // text VRAM, then attribute VRAM
    std::array<PlaneBank, 2> banks{};
    int displayed_bank = 0;  // port A4h
    int drawn_bank = 0;      // port A6h

    Grcg grcg;
    Gdc gdc;       // the graphics GDC
    Gdc text_gdc;
    Palette palette;

    std::array<bool, 8> flipflop1{};    // port 68h, bits 3-1 select
    std::array<bool, 128> flipflop2{};  // port 6Ah, bits 7-1 select

    bool graphics_on = false;
    bool text_on = true;
    int row_lines = 16;  // raster lines per text row

    ScreenChanges changes;
};

void Video::State::reset() {
    for (int i = 0; i < kTextAreaBytes; i += 2) {
        text[i] = kBlank;
        text[i + 1] = 0x00;
        text[kTextAreaBytes + i] = kWhiteVisible;
        text[kTextAreaBytes + i + 1] = 0x00;
    }
    for (auto& bank : banks) bank.clear();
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
    row_lines = 16;
    changes.mark_all();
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
    mark_plane_bytes(byte, 1);
}

// ---- the device

Video::Video() : s_(std::make_unique<State>()) {
    s_->reset();
    update_drawing();
}
Video::~Video() = default;

void Video::reset() {
    s_->reset();
    update_drawing();
}

void Video::update_drawing() {
    State& s = *s_;
    drawing_ = {&s.banks[s.drawn_bank], s.drawn_bank == s.displayed_bank ? &s.changes : nullptr};
}

Gdc& Video::text_gdc() { return s_->text_gdc; }
Gdc& Video::graphics_gdc() { return s_->gdc; }
Grcg& Video::grcg() { return s_->grcg; }
Palette& Video::palette() { return s_->palette; }

void Video::write_mode_flipflop1(std::uint8_t v) {
    s_->flipflop1[(v >> 1) & 0x07] = (v & 0x01) != 0;
    s_->changes.mark_all();
}

void Video::write_mode_flipflop2(std::uint8_t v) {
    State& s = *s_;
    s.flipflop2[v >> 1] = (v & 0x01) != 0;
    s.palette.set_analog_mode(s.flipflop2[kFlipflop2Analog]);
    s.changes.mark_all();
}

void Video::set_displayed_bank(std::uint8_t v) {
    s_->displayed_bank = v & 0x01;
    s_->changes.mark_all();
    update_drawing();
}

void Video::set_drawn_bank(std::uint8_t v) {
    s_->drawn_bank = v & 0x01;
    update_drawing();
}

std::uint8_t Video::mem_read(std::uint32_t a) {
    if (kTextMemory.holds(a)) return s_->text[a - kTextMemory.start];
    const PlaneAddress pa = plane_address(a);
    if (pa.plane < 0) return 0xFF;
    const PlaneBank& bank = s_->banks[s_->drawn_bank];
    if (s_->grcg.on()) return s_->grcg.read(bank, pa.offset, pa.plane);
    return bank[pa.plane][pa.offset];
}

bool Video::write_claimed(std::uint32_t a, std::uint8_t value) {
    State& s = *s_;
    if (kTextMemory.holds(a)) {
        const std::uint32_t offset = a - kTextMemory.start;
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
    s.mark_plane_bytes(pa.offset, 1);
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
        s.mark_plane_bytes(pa.offset, 2);
        return true;
    }
    if (kTextMemory.holds(a) && kTextMemory.holds(a + 1)) {
        State& s = *s_;
        const std::uint32_t offset = a - kTextMemory.start;
        std::uint8_t* t = s.text.data() + offset;
        const auto lo = static_cast<std::uint8_t>(value), hi = static_cast<std::uint8_t>(value >> 8);
        if (t[0] != lo) {
            t[0] = lo;
            s.mark_text_byte(offset);
        }
        if (t[1] != hi) {
            t[1] = hi;
            s.mark_text_byte(offset + 1);
        }
        return true;
    }
    return false;  // a word across two regions, or not the video's
}

void Video::fill16(std::uint32_t a, std::uint16_t value, std::uint32_t words) {
    State& s = *s_;
    const auto lo = static_cast<std::uint8_t>(value), hi = static_cast<std::uint8_t>(value >> 8);
    if (kTextMemory.holds(a)) {
        // Only the bytes that change mark their cell, four words compared
        // at once.
        const std::uint32_t offset = a - kTextMemory.start, n = 2 * words;
        std::uint8_t* t = s.text.data() + offset;
        const std::uint64_t four = value * 0x0001000100010001ULL;
        for (std::uint32_t i = 0; i < n;) {
            if (i + 8 <= n) {
                std::uint64_t w;
                std::memcpy(&w, t + i, sizeof w);
                // the bytes that change marked, each once, the eight written at once
                for (std::uint64_t changed = w ^ four; changed != 0;) {
                    const auto byte = static_cast<std::uint32_t>(std::countr_zero(changed)) / 8;
                    s.mark_text_byte(offset + i + byte);
                    changed &= ~(std::uint64_t{0xFF} << (8 * byte));
                }
                std::memcpy(t + i, &four, sizeof four);
                i += 8;
                continue;
            }
            for (const std::uint32_t end = std::min(i + 8, n); i < end; i += 2) {
                if (t[i] != lo) {
                    t[i] = lo;
                    s.mark_text_byte(offset + i);
                }
                if (t[i + 1] != hi) {
                    t[i + 1] = hi;
                    s.mark_text_byte(offset + i + 1);
                }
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
    s.mark_plane_bytes(pa.offset, 2 * words);
}

void Video::write_block(std::uint32_t a, const std::uint8_t* bytes, std::uint32_t n) {
    State& s = *s_;
    if (kTextMemory.holds(a)) {
        const std::uint32_t offset = a - kTextMemory.start;
        std::uint8_t* t = s.text.data() + offset;
        for (std::uint32_t i = 0; i < n; ++i) {
            if (t[i] != bytes[i]) {
                t[i] = bytes[i];
                s.mark_text_byte(offset + i);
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
    s.mark_plane_bytes(pa.offset, n);
}

[[gnu::always_inline]] inline void Video::mark_rows_written(std::uint32_t offset, std::uint32_t stride, std::uint32_t n, std::uint32_t rows) {
    State& s = *s_;
    if (s.drawn_bank == s.displayed_bank) s.changes.mark_plane_runs(offset, stride, n, rows);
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
    mark_rows_written(pa.offset, stride, n, rows);
}

void Video::write_span_rows(std::uint32_t a, std::uint32_t stride, std::uint32_t words, std::uint16_t first,
                            std::uint16_t last, std::uint32_t rows) {
    State& s = *s_;
    const PlaneAddress pa = plane_address(a);
    if (pa.plane < 0 || !s.grcg.on()) return span_rows_as_bytes(a, stride, words, first, last, rows);
    s.grcg.write_span_rows(s.banks[s.drawn_bank], pa.offset, stride, words, first, last, rows);
    mark_rows_written(pa.offset, stride, 2 * words, rows);
}

void Video::span_rows_as_bytes(std::uint32_t a, std::uint32_t stride, std::uint32_t words, std::uint16_t first,
                               std::uint16_t last, std::uint32_t rows) {
    // One row's bytes, put on every row.
    const std::uint32_t n = 2 * words;
    std::uint8_t row[kBytesPerRow];
    std::memset(row, 0xFF, n);
    row[0] &= static_cast<std::uint8_t>(first);
    row[1] &= static_cast<std::uint8_t>(first >> 8);
    row[n - 2] &= static_cast<std::uint8_t>(last);
    row[n - 1] &= static_cast<std::uint8_t>(last >> 8);
    write_rows(a, stride, row, n, rows, 0);
}

void Video::read_block(std::uint32_t a, std::uint8_t* bytes, std::uint32_t n) {
    const State& s = *s_;
    if (kTextMemory.holds(a)) {
        std::memcpy(bytes, s.text.data() + (a - kTextMemory.start), n);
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
    } else if (bank.still_zero()) {
        std::memset(bytes, 0, n);
    } else {
        std::memcpy(bytes, bank[pa.plane].data() + pa.offset, n);
    }
}

// ---- what the CRT BIOS sets

void Video::set_row_lines(int lines) {
    s_->row_lines = lines;
    s_->changes.mark_all();
}

void Video::set_text_on(bool on) {
    s_->text_on = on;
    s_->changes.mark_all();
}

void Video::set_graphics_on(bool on) {
    s_->graphics_on = on;
    s_->changes.mark_all();
}

void Video::set_cursor_shown(bool shown) { s_->text_gdc.set_cursor_shown(shown); }
void Video::set_cursor_cell(std::uint16_t cell) { s_->text_gdc.set_cursor_cell(cell); }
void Video::set_cursor_form(int top_line, int bottom_line, bool blink) {
    s_->text_gdc.set_cursor_form(top_line, bottom_line, blink);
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
int Video::text_rows() const { return s_->text_rows(); }
int Video::raster_lines_per_row() const { return s_->row_lines; }
CursorState Video::cursor() const { return s_->text_gdc.cursor(); }
bool Video::mode_flipflop1(int select) const { return s_->flipflop1[select & 0x07]; }
bool Video::mode_flipflop2(int select) const { return s_->flipflop2[select & 0x7F]; }

DirtyArea Video::take_dirty_area() { return s_->changes.take(static_cast<std::uint32_t>(s_->row_lines)); }

}  // namespace pc98
