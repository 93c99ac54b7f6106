#include "host/composer.h"

#include <algorithm>
#include <cstring>

#include "host/font.h"
#include "pc98/memory_map.h"

namespace host {

namespace {

constexpr int kColumns = 80;

struct Rgb {
    std::uint8_t r, g, b;
};

// Text colours and the digital palette both name green, red and blue by
// one bit each (bit 2 green, bit 1 red, bit 0 blue), always at full intensity.
Rgb grb(unsigned v) {
    return Rgb{static_cast<std::uint8_t>(v & 2 ? 255 : 0), static_cast<std::uint8_t>(v & 4 ? 255 : 0),
               static_cast<std::uint8_t>(v & 1 ? 255 : 0)};
}

}  // namespace

ScreenState screen_state(const pc98::Video& video) {
    ScreenState s;
    s.text = video.text_vram();
    s.attributes = video.attribute_vram();
    const int bank = video.displayed_bank();
    for (int p = 0; p < 4; ++p) s.planes[static_cast<std::size_t>(p)] = video.plane(bank, p);
    s.graphics_on = video.graphics_on();
    s.text_on = video.text_on();
    s.analog = video.analog_mode();
    for (int i = 0; i < 16; ++i) s.analog_palette[static_cast<std::size_t>(i)] = video.analog_palette(i);
    for (int i = 0; i < 8; ++i) s.digital_palette[static_cast<std::size_t>(i)] = video.digital_palette(i);
    s.rows = video.text_rows();
    s.raster_lines = video.raster_lines_per_row();
    s.cursor = video.cursor();
    return s;
}

bool blinks(const ScreenState& s) {
    if (s.cursor.shown && s.cursor.blink) return true;
    for (int cell = 0; cell < s.rows * kColumns; ++cell)
        if (s.attributes[cell * 2] & pc98::kAttributeBlink) return true;
    return false;
}

Composer::Composer(Font& font) : font_(font) {}

const Image& Composer::compose(const ScreenState& s) {
    prepare_colours(s);
    for (int y = 0; y < kHeight; ++y) compose_row(s, y, true);
    valid_ = false;  // the next update_spans() starts afresh at its own phase
    return image_;
}

RowSet Composer::rows_of_cell_row(const ScreenState& s, int row) const {
    RowSet rows;
    for (int l = 0; l < s.raster_lines; ++l) {
        const int y = row * s.raster_lines + l;
        if (y >= 0 && y < kHeight) rows.set(static_cast<std::size_t>(y));
    }
    return rows;
}

RowSet Composer::update_spans(const ScreenState& s, const pc98::DirtyArea& changed, pc98::Micros now) {
    const bool shown = (now / kBlinkHalfPeriod) % 2 == 0;
    RowSet whole;  // rows recomposed full width
    const auto& c = s.cursor;
    const auto& lc = last_cursor_;
    if (!valid_ || s.rows != last_rows_ || s.raster_lines != last_raster_) {
        whole.set();
    } else {
        if (shown != last_shown_) {
            for (int row = 0; row < s.rows; ++row) {
                for (int col = 0; col < kColumns; ++col) {
                    if (s.attributes[(row * kColumns + col) * 2] & pc98::kAttributeBlink) {
                        whole |= rows_of_cell_row(s, row);
                        break;
                    }
                }
            }
            if (c.shown && c.blink) whole |= rows_of_cell_row(s, c.cell / kColumns);
        }
        if (c.shown != lc.shown || c.cell != lc.cell || c.top_line != lc.top_line ||
            c.bottom_line != lc.bottom_line || c.blink != lc.blink) {
            whole |= rows_of_cell_row(s, c.cell / kColumns);
            whole |= rows_of_cell_row(s, lc.cell / kColumns);
        }
    }
    const RowSet todo = changed.rows | whole;
    if (todo.any()) prepare_colours(s);
    for (std::size_t y = 0; y < kHeight; ++y) {
        if (whole.test(y)) {
            compose_row(s, static_cast<int>(y), shown);
            first_[y] = 0, last_[y] = kColumns - 1;
        } else if (changed.rows.test(y) && changed.first[y] <= changed.last[y]) {
            first_[y] = changed.first[y], last_[y] = static_cast<std::uint8_t>(std::min<int>(changed.last[y], kColumns - 1));
            compose_row(s, static_cast<int>(y), shown, first_[y], last_[y]);
        } else {
            first_[y] = 1, last_[y] = 0;  // none
        }
    }
    valid_ = true;
    last_shown_ = shown;
    last_cursor_ = c;
    last_rows_ = s.rows;
    last_raster_ = s.raster_lines;
    return todo;
}

// Pixel i (0 leftmost) of a plane byte b lands in byte i of spread[b], so
// that four planes make eight palette numbers in one 64-bit word.
constexpr std::array<std::uint64_t, 256> kSpread = [] {
    std::array<std::uint64_t, 256> t{};
    for (unsigned b = 0; b < 256; ++b)
        for (unsigned i = 0; i < 8; ++i)
            if (b & (0x80u >> i)) t[b] |= std::uint64_t{1} << (8 * i);
    return t;
}();

void Composer::prepare_colours(const ScreenState& s) {
    for (unsigned i = 0; i < 16; ++i) {
        Rgb c{0, 0, 0};
        if (s.graphics_on && s.analog) {
            const auto& p = s.analog_palette[i];
            c = Rgb{static_cast<std::uint8_t>(p.r * 17), static_cast<std::uint8_t>(p.g * 17), static_cast<std::uint8_t>(p.b * 17)};
        } else if (s.graphics_on) {
            c = grb(s.digital_palette[i & 7]);
        }
        colours_[i] = {c.r, c.g, c.b};
        // Eight pixels of one colour, the common case, are copied whole.
        for (std::size_t k = 0; k < 24; k += 3) {
            runs_[i][k] = c.r;
            runs_[i][k + 1] = c.g;
            runs_[i][k + 2] = c.b;
        }
    }
}

void Composer::compose_row(const ScreenState& s, int y, bool shown, int first, int last) {
    std::uint8_t* out = &image_.rgb[static_cast<std::size_t>(y * kWidth * 3)];

    // Graphics: pixel x of row y is bit 7 - x % 8 of byte y * 80 + x / 8 in
    // each plane; plane k gives bit k of the palette number.
    const auto& colours = colours_;
    const auto& runs = runs_;
    // A missing plane reads as zeros.
    static constexpr std::array<std::uint8_t, kColumns> kNoPlane{};
    const std::uint8_t* planes[4];
    for (std::size_t p = 0; p < 4; ++p)
        planes[p] = s.graphics_on && s.planes[p] != nullptr ? s.planes[p] + y * kColumns : kNoPlane.data();
    for (int xb = first; xb <= last; ++xb) {
        const std::uint64_t index = kSpread[planes[0][xb]] | kSpread[planes[1][xb]] << 1 | kSpread[planes[2][xb]] << 2 |
                                    kSpread[planes[3][xb]] << 3;
        std::uint8_t* px = out + xb * 24;
        if (index == (index & 0x0F) * 0x0101010101010101ULL) {
            std::memcpy(px, runs[index & 0x0F].data(), 24);
            continue;
        }
        for (int i = 0; i < 8; ++i, px += 3) {
            const auto& c = colours[(index >> (8 * i)) & 0x0F];
            px[0] = c[0];
            px[1] = c[1];
            px[2] = c[2];
        }
    }

    if (!s.text_on || s.text == nullptr || s.attributes == nullptr || s.raster_lines <= 0) return;
    const int row = y / s.raster_lines;
    const int line = y % s.raster_lines;
    if (row >= s.rows) return;

    const auto& cur = s.cursor;
    const bool cursor_here = cur.shown && (shown || !cur.blink) && cur.cell / kColumns == row && line >= cur.top_line &&
                             line <= cur.bottom_line;
    for (int col = first; col <= last; ++col) {
        const int cell = row * kColumns + col;
        const std::uint16_t word = static_cast<std::uint16_t>(s.text[cell * 2] | (s.text[cell * 2 + 1] << 8));
        const std::uint8_t attr = s.attributes[cell * 2];
        const bool visible = (attr & pc98::kAttributeShown) != 0 && (shown || (attr & pc98::kAttributeBlink) == 0);
        const bool inverted = cursor_here && cur.cell == cell;
        // Most cells are blanks without reverse, underline or vertical line:
        // they draw nothing and need no glyph.
        constexpr std::uint8_t kLines = pc98::kAttributeReverse | pc98::kAttributeUnderline | pc98::kAttributeVerticalLine;
        if (!inverted && (!visible || ((word == 0x0020 || word == 0) && (attr & kLines) == 0))) continue;

        std::uint8_t ink = 0;
        if (visible) {
            if (line < 16) {
                if ((word & 0xFF00) == 0) {
                    ink = static_cast<std::uint8_t>(single_glyph(static_cast<std::uint8_t>(word)).rows[static_cast<std::size_t>(line)]);
                } else {
                    // Kanji: the low byte is the JIS first byte less 20h, the
                    // high byte the second byte, bit 7 set in the right half.
                    const std::uint8_t lo = static_cast<std::uint8_t>(word);
                    const std::uint16_t jis = static_cast<std::uint16_t>(((lo + 0x20) << 8) | ((word >> 8) & 0x7F));
                    if (lo >= 0x09 && lo <= 0x0B) {
                        ink = static_cast<std::uint8_t>(font_.half_width(jis).rows[static_cast<std::size_t>(line)]);
                    } else {
                        const std::uint16_t r = font_.kanji(jis).rows[static_cast<std::size_t>(line)];
                        ink = static_cast<std::uint8_t>(word & 0x8000 ? r : r >> 8);
                    }
                }
            }
            if ((attr & pc98::kAttributeUnderline) && line == s.raster_lines - 1) ink = 0xFF;
            if (attr & pc98::kAttributeVerticalLine) ink |= 0x80;
            if (attr & pc98::kAttributeReverse) ink = static_cast<std::uint8_t>(~ink);
        }
        if (inverted) ink = static_cast<std::uint8_t>(~ink);
        if (ink == 0) continue;
        const Rgb c = grb(attr >> pc98::kAttributeColourShift);
        for (int i = 0; i < 8; ++i) {
            if (ink & (0x80 >> i)) {
                std::uint8_t* px = out + (col * 8 + i) * 3;
                px[0] = c.r;
                px[1] = c.g;
                px[2] = c.b;
            }
        }
    }
}

const Glyph& Composer::single_glyph(std::uint8_t code) {
    if (!single_known_.test(code)) {
        single_[code] = font_.single(code);
        single_known_.set(code);
    }
    return single_[code];
}

}  // namespace host
