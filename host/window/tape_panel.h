// The tape panel beside the window's picture: the lines of host::Tape as they
// are made, the newest at the bottom, drawn in the character generator's
// glyphs on a paper-white strip, one machine pixel per glyph pixel.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/iconv_codec.h"

namespace host {

class Font;

class TapePanel {
public:
    static constexpr int kColumns = 24;                   // 17 for the number, a blank, the mark
    static constexpr int kPadding = 8;                    // pixels around the text
    static constexpr int kWidth = kColumns * 8 + 2 * kPadding;
    static constexpr int kLineHeight = 16;

    TapePanel();

    void add(std::string_view utf8_line);
    // The whole tape, one line each ended by '\n' (for the clipboard).
    std::string text() const;
    const std::vector<std::string>& lines() const { return lines_; }

    // The panel, kWidth x `height` pixels of RGB, the newest lines that fit.
    // True when it changed since the last call.
    bool draw(Font& font, int height, std::vector<std::uint8_t>& rgb);

private:
    void put_line(Font& font, std::string_view sjis, int y, int height, std::vector<std::uint8_t>& rgb) const;

    std::vector<std::string> lines_;
    IconvCodec to_sjis_;
    bool changed_ = true;
    int drawn_height_ = 0;
};

}  // namespace host
