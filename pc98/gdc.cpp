#include "pc98/gdc.h"

#include <optional>
#include <utility>

namespace pc98 {

namespace {

constexpr std::uint32_t kWordMask = 0x3FFF;  // word within a plane
constexpr int kWordsPerRow = 40;

// A 14-bit figure parameter as a signed value.
int signed14(std::uint16_t v) {
    const int x = v & 0x3FFF;
    return (x & 0x2000) ? x - 0x4000 : x;
}

struct Vec {
    int x, y;
};
struct Direction {
    Vec major, minor;
};
// Directions 4-7 are 0-3 negated.
constexpr std::array<Direction, 4> kDirections{{
    {{0, 1}, {1, 0}},   // 0: major +y, minor +x
    {{1, 0}, {0, 1}},   // 1: major +x, minor +y
    {{1, 0}, {0, -1}},  // 2: major +x, minor -y
    {{0, -1}, {1, 0}},  // 3: major -y, minor +x
}};

// Plane reached by bits 14-15 of the word address.
constexpr std::array<int, 4> kPlaneOfBase{3, 0, 1, 2};

}  // namespace

Gdc::Gdc(GdcDisplayMemory* memory, CursorMoved moved) : memory_(memory), moved_(std::move(moved)) { reset(); }

void Gdc::reset() {
    command_ = 0;
    param_index_ = 0;
    ead_ = 0;
    dad_ = 0;
    mode_ = Mode::Replace;
    pattern_ = 0xFFFF;
    cursor_shown_ = true;
    cursor_top_ = 0;
    cursor_bottom_ = 15;
    cursor_blink_ = true;
    lines_per_row_ = 16;
    blink_rate_ = 0;
    figure_ = 0;
    figs_ = {};
    data_ = {};
    data_pos_ = 0;
    data_len_ = 0;
    drawing_reads_ = 0;
    vsync_ = false;
}

CursorState Gdc::cursor() const {
    return CursorState{cursor_shown_, static_cast<std::uint16_t>(ead_), cursor_top_, cursor_bottom_, cursor_blink_};
}

template <typename Change>
void Gdc::changing_cursor(Change change) {
    if (!moved_) {
        change();
        return;
    }
    const CursorState before = cursor();
    change();
    if (!(cursor() == before)) moved_(before);
}

void Gdc::set_cursor_cell(std::uint16_t cell) {
    changing_cursor([&] { ead_ = cell; });
}

void Gdc::set_cursor_shown(bool shown) {
    changing_cursor([&] { cursor_shown_ = shown; });
}

void Gdc::set_cursor_form(int top, int bottom, bool blink) {
    changing_cursor([&] {
        cursor_top_ = top;
        cursor_bottom_ = bottom;
        cursor_blink_ = blink;
    });
}

std::uint8_t Gdc::read_status() {
    vsync_ = !vsync_;
    std::uint8_t s = kFifoEmpty;
    if (vsync_) s |= kVsync;
    if (data_pos_ < data_len_) s |= kDataReady;
    if (drawing_reads_ > 0) {
        s |= kDrawing;
        --drawing_reads_;
    }
    return s;
}

std::uint8_t Gdc::read_data() { return data_pos_ < data_len_ ? data_[data_pos_++] : 0; }

void Gdc::write_parameter(std::uint8_t value) {
    changing_cursor([&] { parameter(value); });
}

void Gdc::write_command(std::uint8_t value) {
    changing_cursor([&] { command(value); });
}

void Gdc::command(std::uint8_t c) {
    command_ = c;
    param_index_ = 0;
    if ((c & 0xE4) == 0x20) {  // WDAT carries the drawing mode in bits 0-1
        mode_ = static_cast<Mode>(c & 0x03);
    } else if (c == kFigd) {
        draw();
    } else if (c == kCurd) {
        data_ = {static_cast<std::uint8_t>(ead_), static_cast<std::uint8_t>(ead_ >> 8),
                 static_cast<std::uint8_t>((ead_ >> 16) & 0x03), 0, 0};
        data_pos_ = 0;
        data_len_ = static_cast<int>(data_.size());
    }
}

void Gdc::parameter(std::uint8_t p) {
    const int i = param_index_++;
    switch (command_) {
    case kCsrw:
        if (i == 0) ead_ = (ead_ & ~0x0000FFu) | p;
        if (i == 1) ead_ = (ead_ & ~0x00FF00u) | (static_cast<std::uint32_t>(p) << 8);
        if (i == 2) {
            ead_ = (ead_ & 0x0FFFFu) | (static_cast<std::uint32_t>(p & 0x03) << 16);
            dad_ = p >> 4;
        }
        break;
    case kCsrform:
        if (i == 0) {
            cursor_shown_ = (p & 0x80) != 0;
            lines_per_row_ = (p & 0x1F) + 1;
        } else if (i == 1) {
            cursor_top_ = p & 0x1F;
            cursor_blink_ = (p & 0x20) == 0;
            blink_rate_ = (blink_rate_ & ~0x03) | (p >> 6);
        } else if (i == 2) {
            cursor_bottom_ = p >> 3;
            blink_rate_ = (blink_rate_ & 0x03) | ((p & 0x07) << 2);
        }
        break;
    case kFigs:
        if (i == 0) {
            figure_ = p;
        } else if (i <= 8) {
            std::uint16_t& v = figs_[(i - 1) / 2];
            v = (i % 2 == 1) ? static_cast<std::uint16_t>((v & 0xFF00) | p)
                             : static_cast<std::uint16_t>((v & 0x00FF) | (p << 8));
        }
        break;
    case kTextw:
        if (i == 0) pattern_ = static_cast<std::uint16_t>((pattern_ & 0xFF00) | p);
        if (i == 1) pattern_ = static_cast<std::uint16_t>((pattern_ & 0x00FF) | (p << 8));
        break;
    default:
        break;
    }
}

void Gdc::plot(int pattern_bit) {
    std::optional<DotOp> op;
    switch (mode_) {
    case Mode::Replace: op = pattern_bit ? DotOp::Set : DotOp::Clear; break;
    case Mode::Complement: if (pattern_bit) op = DotOp::Complement; break;
    case Mode::Clear: if (pattern_bit) op = DotOp::Clear; break;
    case Mode::Set: if (pattern_bit) op = DotOp::Set; break;
    }
    if (!op) return;
    const std::uint32_t word = ead_ & kWordMask;
    const int plane = kPlaneOfBase[(ead_ >> 14) & 3];
    const std::uint32_t byte = 2 * word + static_cast<std::uint32_t>(dad_ / 8);
    memory_->dot(plane, byte, static_cast<std::uint8_t>(0x80 >> (dad_ % 8)), *op);
}

void Gdc::step(int dx, int dy) {
    int word = static_cast<int>(ead_ & kWordMask);
    dad_ += dx;
    if (dad_ > 15) {
        dad_ -= 16;
        ++word;
    } else if (dad_ < 0) {
        dad_ += 16;
        --word;
    }
    word += dy * kWordsPerRow;
    ead_ = (ead_ & ~kWordMask) | (static_cast<std::uint32_t>(word) & kWordMask);
}

void Gdc::draw() {
    drawing_reads_ = 2;
    if (memory_ == nullptr) return;
    const bool line = (figure_ & 0x08) != 0;
    if (!line && (figure_ & 0xF0) != 0) return;  // arcs, rectangles, characters: not used

    const int dc = figs_[0] & 0x3FFF;  // bit 14 is the GD flag
    int d = signed14(figs_[1]);
    const int d2 = signed14(figs_[2]);
    const int d1 = signed14(figs_[3]);
    const int dir = figure_ & 0x07;
    const int sign = dir >= 4 ? -1 : 1;
    const Direction& v = kDirections[dir & 3];

    int bit = 0;
    const int dots = line ? dc + 1 : 1;
    for (int n = 0; n < dots; ++n) {
        plot((pattern_ >> bit) & 1);
        bit = (bit + 1) % 16;
        if (n + 1 == dots) break;
        if (d < 0) {
            d += d1;
            step(sign * v.major.x, sign * v.major.y);
        } else {
            d += d2;
            step(sign * (v.major.x + v.minor.x), sign * (v.major.y + v.minor.y));
        }
    }
}

}  // namespace pc98
