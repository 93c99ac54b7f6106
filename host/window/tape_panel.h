// The tape panel beside the window's picture: the tape roll (host/window/
// tape_roll.h, the lines of host::Tape as they are made, kept across runs),
// drawn in the character generator's glyphs on a paper-white strip, one
// machine pixel per glyph pixel. It shows the newest lines at the bottom and
// scrolls back through the whole roll; a bar at its right edge shows where
// the lines shown lie in the roll.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/window/tape_roll.h"
#include "host/window/text_drawing.h"

namespace host {

class Font;

class TapePanel {
public:
    static constexpr int kColumns = 24;                   // 17 for the number, a blank, the mark
    static constexpr int kPadding = 8;                    // pixels around the text
    static constexpr int kWidth = kColumns * 8 + 2 * kPadding;
    static constexpr int kLineHeight = 16;

    // The roll kept in `roll_file` (empty: for this run only).
    explicit TapePanel(const std::filesystem::path& roll_file = {}, TextOut* warn = nullptr);

    void add(std::string_view utf8_line);
    // Empties the roll.
    void clear();
    // Lines cut from it put back before it.
    void put_back(const std::deque<std::string>& cut);
    // The whole roll, one line each ended by '\n' (for the clipboard).
    std::string text() const { return roll_.text(); }
    const std::deque<std::string>& lines() const { return roll_.lines(); }

    // Scrolls `lines` back (positive, to older lines) or on (negative).
    void scroll(int lines);
    // A page back or on: the lines that fit, less one.
    void scroll_pages(int pages);
    void show_oldest();
    void show_newest();
    // How many lines the newest shown is before the newest of the roll.
    int back() const { return back_; }
    // The lines that fit the height last drawn.
    int fitting() const { return fit_; }

    // The panel, kWidth x `height` pixels of RGB. True when it changed since
    // the last call.
    bool draw(Font& font, int height, std::vector<std::uint8_t>& rgb);

private:
    int most_back() const;

    TapeRoll roll_;
    TextDrawing text_;
    bool changed_ = true;
    int drawn_height_ = 0;
    int fit_ = 1;
    int back_ = 0;
};

}  // namespace host
