// Text the window draws itself (the tape panel, the help, the button tips):
// UTF-8 lines in the character generator's glyphs, one glyph pixel per pixel
// of an RGB or RGBA buffer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/iconv_codec.h"

namespace host {

class Font;

using Colour = std::array<std::uint8_t, 4>;  // red, green, blue, alpha

// A buffer of `width` x `height` pixels of `channels` (3 or 4) bytes each.
struct Canvas {
    std::vector<std::uint8_t>& pixels;
    int width = 0, height = 0, channels = 3;

    void fill(int x, int y, int w, int h, const Colour& c);
};

class TextDrawing {
public:
    TextDrawing();

    // The columns `utf8` takes (a half-width character 1, a full-width one 2).
    int columns(std::string_view utf8) const;
    // Draws `utf8` with its first glyph's top left at (x, y), clipped at
    // `right` and the canvas's edges. Characters without a Shift-JIS form
    // show as "?", the tape's result mark "✱" as "＊".
    void draw(Font& font, std::string_view utf8, int x, int y, int right, const Colour& ink, Canvas& canvas) const;

private:
    std::string shift_jis(std::string_view utf8) const;

    IconvCodec to_sjis_;
};

}  // namespace host
