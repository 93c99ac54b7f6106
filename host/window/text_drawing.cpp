/*
 * Converts UTF-8 to Shift-JIS and copies the font's glyph for each character into a pixel buffer.
 * Both columns() and draw() go through shift_jis() and pair the bytes by the same test, so a text
 * measured at n columns takes n * 8 pixels when nothing is clipped. Clipping is done per pixel, so
 * a glyph may be cut at an edge.
 */
#include "host/window/text_drawing.h"

#include <algorithm>

#include "host/font.h"

namespace host {

namespace {

// The JIS X 0208 code of a Shift-JIS pair.
std::uint16_t jis_of(unsigned char lead, unsigned char trail) {
    // Each lead byte covers two rows: trail bytes from 0x9F up belong to the even one, the others
    // to the odd one before it. So 0x88 0x9F gives 0x3021, and 0x81 0x96 gives 0x2176. The trail
    // byte 0x7F is not used, hence the two offsets below.
    int row = (lead >= 0xE0 ? lead - 0xB0 : lead - 0x70) * 2;
    int cell = trail;
    if (cell >= 0x9F) {
        cell -= 0x7E;
    } else {
        --row;
        cell -= cell >= 0x80 ? 0x20 : 0x1F;
    }
    return static_cast<std::uint16_t>(row << 8 | cell);
}

bool is_lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The length of the UTF-8 sequence that starts with byte `c` (1 for a stray byte).
std::size_t sequence_length(unsigned char c) {
    if (c >= 0xF0 && c < 0xF8) return 4;
    if (c >= 0xE0) return c < 0xF0 ? 3 : 1;
    if (c >= 0xC0) return 2;
    return 1;
}

}  // namespace

void Canvas::fill(int x, int y, int w, int h, const Colour& c) {
    // A rectangle wholly outside ends with x1 <= x0 or y1 <= y0, and the loops do nothing.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, width), y1 = std::min(y + h, height);
    for (int py = y0; py < y1; ++py) {
        for (int px = x0; px < x1; ++px) {
            std::copy_n(c.begin(), channels, &pixels[(static_cast<std::size_t>(py) * width + px) * channels]);
        }
    }
}

// CP932, as the tape reads the formula keys' labels.
TextDrawing::TextDrawing() : to_sjis_("CP932", "UTF-8") {}

std::string TextDrawing::shift_jis(std::string_view utf8) const {
    if (auto whole = to_sjis_.convert(utf8)) return *whole;
    // Character by character: those without a Shift-JIS form become "?".
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        // A sequence cut off by the end of the text is shortened to the bytes left, so substr()
        // and i stay within it.
        const std::size_t n = std::min(sequence_length(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        const std::string_view one = utf8.substr(i, n);
        if (one == "\u2731") out += "\x81\x96";  // ＊
        else if (auto c = to_sjis_.convert(one)) out += *c;
        else out += '?';
        i += n;
    }
    return out;
}

int TextDrawing::columns(std::string_view utf8) const {
    const std::string sjis = shift_jis(utf8);
    int n = 0;
    for (std::size_t i = 0; i < sjis.size(); ++i, ++n) {
        // A lead byte with nothing after it counts as one column, just as draw() gives it a
        // single-width glyph.
        if (is_lead(static_cast<unsigned char>(sjis[i])) && i + 1 < sjis.size()) {
            ++i;
            ++n;
        }
    }
    return n;
}

void TextDrawing::draw(Font& font, std::string_view utf8, int x, int y, int right, const Colour& ink,
                       Canvas& canvas) const {
    right = std::min(right, canvas.width);
    const auto plot = [&](int px, int py) {
        if (px < 0 || py < 0 || px >= right || py >= canvas.height) return;
        std::copy_n(ink.begin(), canvas.channels,
                    &canvas.pixels[(static_cast<std::size_t>(py) * canvas.width + px) * canvas.channels]);
    };
    const std::string sjis = shift_jis(utf8);
    for (std::size_t i = 0; i < sjis.size() && x < right; ++i) {
        const auto c = static_cast<unsigned char>(sjis[i]);
        if (is_lead(c) && i + 1 < sjis.size()) {
            const Glyph& g = font.kanji(jis_of(c, static_cast<unsigned char>(sjis[++i])));
            // The highest bit of a row is its leftmost pixel.
            for (int r = 0; r < 16; ++r)
                for (int b = 0; b < 16; ++b)
                    if (g.rows[r] & (0x8000 >> b)) plot(x + b, y + r);
            x += 16;
        } else {
            const Glyph& g = font.single(c);
            for (int r = 0; r < 16; ++r)
                for (int b = 0; b < 8; ++b)
                    if (g.rows[r] & (0x80 >> b)) plot(x + b, y + r);
            x += 8;
        }
    }
}

}  // namespace host
