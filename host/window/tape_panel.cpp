#include "host/window/tape_panel.h"

#include <algorithm>

#include "host/font.h"

namespace host {

namespace {

constexpr std::uint8_t kPaper[3] = {0xF4, 0xF0, 0xE0};
constexpr std::uint8_t kInk[3] = {0x20, 0x20, 0x30};

// The result mark "✱" has no Shift-JIS form: the panel shows "＊".
std::string for_shift_jis(std::string_view utf8) {
    std::string out(utf8);
    for (std::size_t at; (at = out.find("\u2731")) != std::string::npos;) out.replace(at, 3, "\uFF0A");
    return out;
}

// The JIS X 0208 code of a Shift-JIS pair.
std::uint16_t jis_of(unsigned char lead, unsigned char trail) {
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

}  // namespace

// CP932, as the tape reads the labels.
TapePanel::TapePanel() : to_sjis_("CP932", "UTF-8") {}

void TapePanel::add(std::string_view utf8_line) {
    lines_.emplace_back(utf8_line);
    changed_ = true;
}

std::string TapePanel::text() const {
    std::string all;
    for (const auto& l : lines_) {
        all += l;
        all += '\n';
    }
    return all;
}

void TapePanel::put_line(Font& font, std::string_view sjis, int y, int height, std::vector<std::uint8_t>& rgb) const {
    int x = kPadding;
    const auto plot = [&](int px, int py) {
        if (px >= kWidth - kPadding || py >= height) return;
        std::uint8_t* p = &rgb[(static_cast<std::size_t>(py) * kWidth + px) * 3];
        std::copy(kInk, kInk + 3, p);
    };
    for (std::size_t i = 0; i < sjis.size() && x < kWidth - kPadding; ++i) {
        const auto c = static_cast<unsigned char>(sjis[i]);
        if (is_lead(c) && i + 1 < sjis.size()) {
            const Glyph& g = font.kanji(jis_of(c, static_cast<unsigned char>(sjis[++i])));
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

bool TapePanel::draw(Font& font, int height, std::vector<std::uint8_t>& rgb) {
    if (!changed_ && drawn_height_ == height) return false;
    changed_ = false;
    drawn_height_ = height;
    rgb.resize(static_cast<std::size_t>(kWidth) * height * 3);
    for (std::size_t i = 0; i < rgb.size(); i += 3) std::copy(kPaper, kPaper + 3, &rgb[i]);
    const int fit = std::max(0, (height - 2 * kPadding) / kLineHeight);
    const std::size_t first = lines_.size() > static_cast<std::size_t>(fit) ? lines_.size() - fit : 0;
    int y = kPadding;
    for (std::size_t i = first; i < lines_.size(); ++i, y += kLineHeight) {
        const auto sjis = to_sjis_.convert(for_shift_jis(lines_[i]));
        if (sjis) {
            put_line(font, *sjis, y, height, rgb);
        } else {
            std::string ascii;  // a line iconv cannot take: its ASCII, the rest as "?"
            for (const char c : lines_[i]) {
                const auto u = static_cast<unsigned char>(c);
                if (u < 0x80) ascii += c;
                else if (u >= 0xC0) ascii += '?';
            }
            put_line(font, ascii, y, height, rgb);
        }
    }
    return true;
}

}  // namespace host
