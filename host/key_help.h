// The help every frontend shows, as plain data, in the language of the
// messages (host/messages.h): each of the running calculator's keys with the
// keyboard keys that type it (from the key table and the key map of the
// definition file in use), what it does in plain words, and for a formula
// key what its label means, its formula read in words and an example the
// calculator itself works out with the tax rate in use; then a few notes on
// the rate and on formulas, and the window's own keys. Texts are UTF-8;
// drawing them is the frontend's. The help, the page's buttons' names and
// descriptions, and the window's tips and help overlay all come from here.
//
// For one formula outside the running table (a file being checked, a
// formula being written), formula_help(label, program) gives the same
// fields:
//     formula_help("半分", "E/2").reading == "the number on the display ÷ 2"
//     formula_help("税込", "E*(100+T)/100").example == "1000 → 1030 at 3 %"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// What a formula key does, worked out from its label and program.
struct FormulaHelp {
    std::string gloss;    // what the label means, for the labels the shipped file uses ("price with tax"); else empty
    std::string action;   // what the key does ("sets the tax rate ..."; a formula: "works out the formula")
    std::string reading;  // a formula read in words, as the calculator reads it; empty for the other forms
    std::string example;  // worked out by the calculator: "1000 → 1030 at 3 %"; empty for a key that does nothing
};

// One key of the calculator.
struct CalculatorKeyHelp {
    int button = -1;       // its button, 0-36; -1 for "~" and "%", which have none
    std::string label;     // as on the button ("AC", "＋", "税込"); for "~" and "%" the character
    std::string keyboard;  // the keyboard keys that type it ("Home", "+ or keypad +"); empty: none
    std::string gloss;     // a formula key's FormulaHelp::gloss; empty for the fixed keys
    std::string action;    // what it does, in plain words
    std::string formula;   // a formula key's program as the definition file gives it ("E*(100+T)/100")
    std::string reading;   // that program read in words
    std::string example;   // an example: the calculator's own result for a formula key, else a short sequence
};

// One key of the frontend itself.
struct FrontendKeyHelp {
    std::string keyboard;  // "F11", "Ctrl+Shift+C"
    std::string action;
};

struct KeyHelp {
    std::vector<CalculatorKeyHelp> calculator;  // buttons 0-36 in order, then "~" and "%"
    std::vector<std::string> notes;             // the rate (where it starts, how to change it), what a formula may hold
    std::vector<FrontendKeyHelp> window;        // window_keys()
};

// The help of the running calculator (after its definition file is read;
// before, the formula keys have no label and no formula).
KeyHelp key_help();

// The help of button i (0-36) of the running calculator; a CalculatorKeyHelp
// with an empty label for a slot the table leaves empty.
CalculatorKeyHelp button_help(int i);

// A formula key with UTF-8 label `label` and program `program` (ASCII, as
// in a definition file), with the running calculator's tax rate.
FormulaHelp formula_help(std::string_view label, std::string_view program);

// A program read in words ("the number on the display × (100 + the tax
// rate) ÷ 100"); a program that is no formula (empty, $T, ~, ...) reads "".
std::string formula_reading(std::string_view program);

// The window frontend's own keys, in the order the help lists them.
std::vector<FrontendKeyHelp> window_keys();

// True when the running calculator takes key `code` (its key map gives a
// button, or it is "~" or "%"): a frontend gives only other keys a use of
// its own.
bool calculator_takes(std::uint16_t code);

// The window's keys as lines for --help: "  F11  compact view ...".
std::string window_keys_text();

// What a key does as one text: its action, a formula key's gloss, reading
// and example ("税込, price with tax: the number on the display × (100 +
// the tax rate) ÷ 100. Example: 1000 → 1030 at 3 %").
std::string key_description(const CalculatorKeyHelp& key);

// A key as one line: its keyboard keys, then key_description(): "Home  AC:
// clears everything ...".
std::string help_line(const CalculatorKeyHelp& key);

// A button's short name for a screen reader: "7", "AC, all clear",
// "F1 税込, price with tax".
std::string button_name(const CalculatorKeyHelp& key);

}  // namespace host
