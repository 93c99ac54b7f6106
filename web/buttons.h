// The calculator's buttons as the page's button layer needs them: where each
// face lies on the screen, the key that presses it, and the label the
// definition file gave it (host/pointer_and_clipboard.h has them all); and
// the help of every key for the page's help panel and the buttons' names.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/iconv_codec.h"
#include "host/pointer_and_clipboard.h"

namespace web {

struct Button {
    int index = 0;                  // 0-36 in the calculator's table
    int x = 0, y = 0, w = 0, h = 0;  // the face with its bevel, machine pixels
    std::uint16_t key = 0;          // the key code that presses it, 0 for none
    std::string label;              // its label as UTF-8, may be empty
    bool operator==(const Button&) const = default;
};

// The buttons' labels as UTF-8, each converted once while it stays the same.
class ButtonLabels {
public:
    ButtonLabels();
    const std::string& utf8(int i);  // button i, 0-36

private:
    host::IconvCodec from_sjis_;
    std::array<std::string, host::kCalculatorButtons> bytes_, text_;
    std::array<bool, host::kCalculatorButtons> known_{};
};

// The buttons of the running calculator's window; none before it is drawn.
std::vector<Button> calculator_buttons(ButtonLabels& labels);

// As JSON: [{"index": 0, "x": .., "y": .., "w": .., "h": .., "key": .., "label": ".."}, ...]
std::string buttons_json(const std::vector<Button>& buttons);

// The running calculator's keys as the help lists them (host/key_help.h), as
// JSON: {"keys": [{"button": .., "label": "..", "keyboard": "..", "action": "..",
// "formula": "..", "gloss": "..", "reading": "..", "example": "..", "name": "..",
// "description": ".."}, ...], "notes": ["..", ...]}; "name" is the button's
// accessible name, "description" what it does in a sentence.
std::string key_help_json();

}  // namespace web
