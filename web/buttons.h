// The calculator's buttons as the page's button layer needs them: where each
// face lies on the screen, the key that presses it, and the label the
// definition file gave it (host/pointer_and_clipboard.h has them all).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace web {

struct Button {
    int index = 0;                  // 0-36 in the calculator's table
    int x = 0, y = 0, w = 0, h = 0;  // the face with its bevel, machine pixels
    std::uint16_t key = 0;          // the key code that presses it, 0 for none
    std::string label;              // its label as UTF-8, may be empty
};

// The buttons of the running calculator's window; none before it is drawn.
std::vector<Button> calculator_buttons();

// As JSON: [{"index": 0, "x": .., "y": .., "w": .., "h": .., "key": .., "label": ".."}, ...]
std::string buttons_json(const std::vector<Button>& buttons);

}  // namespace web
