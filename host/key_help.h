// The help every frontend shows, as plain data: each of the running
// calculator's keys with the keyboard keys that type it (from the key table
// and the key map of the definition file in use), what the fixed keys do in
// plain words, the formula keys' labels with their formulas, and the
// window's own keys. Texts are UTF-8; drawing them is the frontend's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// One key of the calculator.
struct CalculatorKeyHelp {
    int button = -1;       // its button, 0-36; -1 for "~" and "%", which have none
    std::string label;     // as on the button ("AC", "＋", "税込"); for "~" and "%" the character
    std::string keyboard;  // the keyboard keys that type it ("Home", "+ or keypad +"); empty: none
    std::string action;    // what it does, in plain words
    std::string formula;   // a formula key's program as the definition file gives it ("E*(100+T)/100")
};

// One key of the frontend itself.
struct FrontendKeyHelp {
    std::string keyboard;  // "F11", "Ctrl+Shift+C"
    std::string action;
};

struct KeyHelp {
    std::vector<CalculatorKeyHelp> calculator;  // buttons 0-36 in order, then "~" and "%"
    std::vector<FrontendKeyHelp> window;        // window_keys()
};

// The help of the running calculator (after its definition file is read;
// before, the formula keys have no label and no formula).
KeyHelp key_help();

// The help of button i (0-36) of the running calculator; a CalculatorKeyHelp
// with an empty label for a slot the table leaves empty.
CalculatorKeyHelp button_help(int i);

// The window frontend's own keys, in the order the help lists them.
const std::vector<FrontendKeyHelp>& window_keys();

// True when the running calculator takes key `code` (its key map gives a
// button, or it is "~" or "%"): a frontend gives only other keys a use of
// its own.
bool calculator_takes(std::uint16_t code);

// The window's keys as lines for --help: "  F11  compact view ...".
std::string window_keys_text();

// A key as one line: "Home  AC: clears everything, the memory too", the
// formula keys as "F1  税込 = E*(100+T)/100".
std::string help_line(const CalculatorKeyHelp& key);

}  // namespace host
