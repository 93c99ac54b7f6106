// The help the window draws over its picture, never into the machine's
// screen: the keys of the calculator and of the window (host/key_help.h) in
// pages that fit the window, and the tip a button under the pointer shows
// (its name and key), and a warning the run gave. Drawn in the character generator's glyphs on a
// translucent RGBA canvas of picture pixels, which the window scales as it
// scales the picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/key_help.h"
#include "host/window/text_drawing.h"

namespace host {

class Font;

class HelpOverlay {
public:
    // The help's lines, `columns` wide at most (longer ones wrapped).
    static std::vector<std::string> lines(const KeyHelp& help, int columns);
    // A button's tip: "AC  Home: all clear ...", the formula keys with their formula.
    static std::string tip(const CalculatorKeyHelp& key);

    void show(KeyHelp help);
    void hide();
    bool shown() const { return shown_; }
    // Another page; false when there is none that way.
    bool turn(int pages);

    // The tip at canvas pixel (x, y); an empty text hides it.
    void set_tip(std::string text, int x, int y);
    bool has_tip() const { return !tip_.empty(); }

    // A warning along the foot of the canvas (wrapped, three lines at
    // most); an empty text hides it.
    void set_message(std::string text);
    bool has_message() const { return !message_.empty(); }

    // Something to draw: the help, a tip or a warning.
    bool visible() const { return shown_ || !tip_.empty() || !message_.empty(); }
    // The canvas, `width` x `height` pixels of RGBA. True when it changed
    // since the last call.
    bool draw(Font& font, int width, int height, std::vector<std::uint8_t>& rgba);

private:
    void draw_help(Font& font, Canvas& canvas);
    void draw_tip(Font& font, Canvas& canvas);
    void draw_message(Font& font, Canvas& canvas);

    TextDrawing text_;
    KeyHelp help_;
    bool shown_ = false;
    int page_ = 0, pages_ = 1;
    std::string tip_;
    int tip_x_ = 0, tip_y_ = 0;
    std::string message_;
    bool changed_ = true;
    int drawn_w_ = 0, drawn_h_ = 0;
};

}  // namespace host
