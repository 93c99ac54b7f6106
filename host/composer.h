// The screen composer: the machine's video state as a 640 x 400 RGB picture.
// The displayed graphics bank goes through the palette; the text layer is
// drawn in front of it, and a blank text cell without reverse lets the
// graphics show. After the first picture only the pixel rows that changed are
// composed again: those the video reports (only the columns it names, when it
// names them), and those whose blinking text or cursor changed phase.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <utility>
#include <vector>

#include "host/font.h"
#include "pc98/clock.h"
#include "pc98/video.h"

namespace host {


inline constexpr int kWidth = pc98::kScreenWidth;
inline constexpr int kHeight = pc98::kScreenHeight;
using RowSet = std::bitset<kHeight>;

// What the composer reads: a copy of the video's settings and views of its
// memory. screen_state() takes it from a machine's video.
struct ScreenState {
    const std::uint8_t* text = nullptr;        // 0x2000 bytes, character words
    const std::uint8_t* attributes = nullptr;  // 0x2000 bytes, attribute in the even byte
    std::array<const std::uint8_t*, 4> planes{};  // the displayed bank, kPlaneBytes each
    bool graphics_on = false;
    bool text_on = true;
    bool analog = false;
    std::array<pc98::Rgb4, 16> analog_palette{};
    std::array<std::uint8_t, 8> digital_palette{};  // 3-bit GRB values
    int rows = 25;          // 20 or 25
    int raster_lines = 16;  // per text row: 20 or 16
    pc98::CursorState cursor;
};

ScreenState screen_state(const pc98::Video& video);

// Whether the picture changes with the blink phase: text with the blink
// attribute on a shown row, or a blinking cursor shown.
bool blinks(const ScreenState& s);

struct Image {
    std::vector<std::uint8_t> rgb = std::vector<std::uint8_t>(kWidth * kHeight * 3);
    const std::uint8_t* pixel(int x, int y) const { return &rgb[static_cast<std::size_t>((y * kWidth + x) * 3)]; }
};

class Composer {
public:
    static constexpr pc98::Micros kBlinkHalfPeriod = 500000;  // shown, then hidden, 0.5 s each

    explicit Composer(Font& font);

    // The whole picture with blinking text and the cursor shown (screenshots).
    const Image& compose(const ScreenState& s);

    // The picture at machine time `now`: recomposes the changed columns of
    // each row in `changed` (Video::take_dirty_area; the rest of such a row
    // stays as it was) and the whole rows whose blink or cursor phase changed
    // since the last call. Returns the rows recomposed. The first call
    // composes everything.
    RowSet update_spans(const ScreenState& s, const pc98::DirtyArea& changed, pc98::Micros now);

    const Image& image() const { return image_; }
    // The byte columns (eight pixels each) of row y the last update_spans()
    // recomposed, first..last, in a row it returned.
    std::pair<int, int> columns(int y) const { return {first_[static_cast<std::size_t>(y)], last_[static_cast<std::size_t>(y)]}; }
    // The next update_spans() composes everything (the font's glyphs changed).
    void invalidate() { valid_ = false; }

private:
    void prepare_colours(const ScreenState& s);  // the 16 graphics colours of this picture
    // Row y, byte columns first..last (eight pixels, one text cell each).
    void compose_row(const ScreenState& s, int y, bool shown, int first = 0, int last = 79);
    const Glyph& single_glyph(std::uint8_t code);  // one-byte glyphs, kept after their first use
    RowSet rows_of_cell_row(const ScreenState& s, int row) const;

    Font& font_;
    std::array<std::array<std::uint8_t, 3>, 16> colours_{};
    std::array<std::array<std::uint8_t, 24>, 16> runs_{};
    std::array<Glyph, 256> single_{};
    std::bitset<256> single_known_;
    Image image_;
    std::array<std::uint8_t, kHeight> first_{}, last_{};
    bool valid_ = false;
    bool last_shown_ = true;
    pc98::CursorState last_cursor_;
    int last_rows_ = 0, last_raster_ = 0;
};

}  // namespace host
