#include "host/composer.h"

#include "host/font.h"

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

Composer::Composer(Font& font) : font_(font) {}

const Image& Composer::compose(const ScreenState& s) {
    for (int y = 0; y < kHeight; ++y) compose_row(s, y, true);
    valid_ = false;  // the next update() starts afresh at its own phase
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

RowSet Composer::update(const ScreenState& s, const RowSet& changed, pc98::Micros now) {
    const bool shown = (now / kBlinkHalfPeriod) % 2 == 0;
    RowSet todo = changed;
    const auto& c = s.cursor;
    const auto& lc = last_cursor_;
    if (!valid_ || s.rows != last_rows_ || s.raster_lines != last_raster_) {
        todo.set();
    } else {
        if (shown != last_shown_) {
            for (int row = 0; row < s.rows; ++row) {
                for (int col = 0; col < kColumns; ++col) {
                    if (s.attributes[(row * kColumns + col) * 2] & 0x02) {
                        todo |= rows_of_cell_row(s, row);
                        break;
                    }
                }
            }
            if (c.shown && c.blink) todo |= rows_of_cell_row(s, c.cell / kColumns);
        }
        if (c.shown != lc.shown || c.cell != lc.cell || c.top_line != lc.top_line ||
            c.bottom_line != lc.bottom_line || c.blink != lc.blink) {
            todo |= rows_of_cell_row(s, c.cell / kColumns);
            todo |= rows_of_cell_row(s, lc.cell / kColumns);
        }
    }
    for (int y = 0; y < kHeight; ++y) {
        if (todo.test(static_cast<std::size_t>(y))) compose_row(s, y, shown);
    }
    valid_ = true;
    last_shown_ = shown;
    last_cursor_ = c;
    last_rows_ = s.rows;
    last_raster_ = s.raster_lines;
    return todo;
}

void Composer::compose_row(const ScreenState& s, int y, bool shown) {
    std::uint8_t* out = &image_.rgb[static_cast<std::size_t>(y * kWidth * 3)];

    // Graphics: pixel x of row y is bit 7 - x % 8 of byte y * 80 + x / 8 in
    // each plane; plane k gives bit k of the palette number.
    std::array<Rgb, 16> colours{};
    if (s.graphics_on) {
        for (unsigned i = 0; i < 16; ++i) {
            if (s.analog) {
                const auto& p = s.analog_palette[i];
                colours[i] = Rgb{static_cast<std::uint8_t>(p.r * 17), static_cast<std::uint8_t>(p.g * 17),
                                 static_cast<std::uint8_t>(p.b * 17)};
            } else {
                colours[i] = grb(s.digital_palette[i & 7]);
            }
        }
    }
    for (int xb = 0; xb < kColumns; ++xb) {
        std::uint8_t bits[4] = {0, 0, 0, 0};
        if (s.graphics_on) {
            const int offset = y * kColumns + xb;
            for (int p = 0; p < 4; ++p) {
                if (s.planes[static_cast<std::size_t>(p)] != nullptr) bits[p] = s.planes[static_cast<std::size_t>(p)][offset];
            }
        }
        for (int i = 0; i < 8; ++i) {
            const int mask = 0x80 >> i;
            unsigned index = 0;
            for (int p = 0; p < 4; ++p) {
                if (bits[p] & mask) index |= 1u << p;
            }
            const Rgb c = s.graphics_on ? colours[index] : Rgb{0, 0, 0};
            std::uint8_t* px = out + (xb * 8 + i) * 3;
            px[0] = c.r;
            px[1] = c.g;
            px[2] = c.b;
        }
    }

    if (!s.text_on || s.text == nullptr || s.attributes == nullptr || s.raster_lines <= 0) return;
    const int row = y / s.raster_lines;
    const int line = y % s.raster_lines;
    if (row >= s.rows) return;

    for (int col = 0; col < kColumns; ++col) {
        const int cell = row * kColumns + col;
        const std::uint16_t word = static_cast<std::uint16_t>(s.text[cell * 2] | (s.text[cell * 2 + 1] << 8));
        const std::uint8_t attr = s.attributes[cell * 2];
        const bool visible = (attr & 0x01) != 0 && (shown || (attr & 0x02) == 0);

        std::uint8_t ink = 0;
        if (visible) {
            if (line < 16) {
                if ((word & 0xFF00) == 0) {
                    ink = static_cast<std::uint8_t>(font_.single(static_cast<std::uint8_t>(word)).rows[static_cast<std::size_t>(line)]);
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
            if ((attr & 0x08) && line == s.raster_lines - 1) ink = 0xFF;  // underline
            if (attr & 0x10) ink |= 0x80;                                  // vertical line
            if (attr & 0x04) ink = static_cast<std::uint8_t>(~ink);         // reverse
        }
        const auto& cur = s.cursor;
        if (cur.shown && (shown || !cur.blink) && cur.cell == cell && line >= cur.top_line && line <= cur.bottom_line) {
            ink = static_cast<std::uint8_t>(~ink);
        }
        if (ink == 0) continue;
        const Rgb c = grb(attr >> 5);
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

}  // namespace host
