#include "pc98/gdc_text.h"

#include <utility>

#include "pc98/port_map.h"

namespace pc98 {

GdcText::GdcText(CursorMoved moved) : moved_(std::move(moved)) { reset(); }

void GdcText::reset() {
    command_ = 0;
    param_index_ = 0;
    ead_ = 0;
    cursor_ = CursorState{};  // cell 0, lines 0-15, blinking
    cursor_.shown = true;
    lines_per_row_ = 16;
    blink_rate_ = 0;
    data_ = {};
    data_pos_ = 0;
    data_len_ = 0;
    vsync_ = false;
}

void GdcText::bind(PortMap& ports) {
    ports.on_read(kStatusParamPort, [this] { return read_status(); });
    ports.on_read(kCommandDataPort, [this] { return read_data(); });
    ports.on_write(kStatusParamPort, [this](std::uint8_t v) { write_parameter(v); });
    ports.on_write(kCommandDataPort, [this](std::uint8_t v) { write_command(v); });
}

template <typename Change>
void GdcText::changing_cursor(Change change) {
    const CursorState before = cursor_;
    change();
    if (moved_ && !(cursor_ == before)) moved_(before);
}

void GdcText::set_cursor_cell(std::uint16_t cell) {
    changing_cursor([&] { cursor_.cell = cell; });
}

void GdcText::set_cursor_shown(bool shown) {
    changing_cursor([&] { cursor_.shown = shown; });
}

void GdcText::set_cursor_form(int top, int bottom, bool blink) {
    changing_cursor([&] {
        cursor_.top_line = top;
        cursor_.bottom_line = bottom;
        cursor_.blink = blink;
    });
}

std::uint8_t GdcText::read_status() {
    vsync_ = !vsync_;
    std::uint8_t s = kFifoEmpty;
    if (vsync_) s |= kVsync;
    if (data_pos_ < data_len_) s |= kDataReady;
    return s;
}

std::uint8_t GdcText::read_data() { return data_pos_ < data_len_ ? data_[data_pos_++] : 0; }

void GdcText::write_parameter(std::uint8_t value) {
    changing_cursor([&] { parameter(value); });
}

void GdcText::write_command(std::uint8_t value) {
    changing_cursor([&] { command(value); });
}

void GdcText::command(std::uint8_t c) {
    command_ = c;
    param_index_ = 0;
    if (c == kCsrw) ead_ = cursor_.cell;
    if (c == kCurd) {
        const std::uint32_t ead = cursor_.cell;
        data_ = {static_cast<std::uint8_t>(ead), static_cast<std::uint8_t>(ead >> 8),
                 static_cast<std::uint8_t>((ead >> 16) & 0x03), 0, 0};
        data_pos_ = 0;
        data_len_ = static_cast<int>(data_.size());
    }
}

void GdcText::parameter(std::uint8_t p) {
    const int i = param_index_++;
    switch (command_) {
    case kCsrw:
        if (i == 0) ead_ = (ead_ & ~0x0000FFu) | p;
        if (i == 1) ead_ = (ead_ & ~0x00FF00u) | (static_cast<std::uint32_t>(p) << 8);
        if (i == 2) ead_ = (ead_ & 0x0FFFFu) | (static_cast<std::uint32_t>(p & 0x03) << 16);
        if (i <= 2) cursor_.cell = static_cast<std::uint16_t>(ead_);
        break;
    case kCsrform:
        if (i == 0) {
            cursor_.shown = (p & 0x80) != 0;
            lines_per_row_ = (p & 0x1F) + 1;
        } else if (i == 1) {
            cursor_.top_line = p & 0x1F;
            cursor_.blink = (p & 0x20) == 0;
            blink_rate_ = (blink_rate_ & ~0x03) | (p >> 6);
        } else if (i == 2) {
            cursor_.bottom_line = p >> 3;
            blink_rate_ = (blink_rate_ & 0x03) | ((p & 0x07) << 2);
        }
        break;
    default:
        break;
    }
}

}  // namespace pc98
