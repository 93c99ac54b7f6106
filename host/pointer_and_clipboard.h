// What a frontend reads from the running calculator and types into it for
// the pointer and the clipboard: the buttons' faces (from the button table and
// the window's place) and labels, the button under the pointer, the key a
// button is pressed with, the number on the display, and the keys that type a
// pasted number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/program_data.h"

namespace host {

inline constexpr int kCalculatorButtons = program::kButtons;  // the calculator's button table

// The rectangle of a button's face with its bevel, in machine pixels.
struct ButtonFace {
    int x = 0, y = 0, w = 0, h = 0;
};

// The face of button i (0-36) where the window stands now; nullopt for a
// slot the table leaves empty, or before the window is drawn.
std::optional<ButtonFace> button_face(int i);

// The calculator button (0-36) whose face, with its bevel, covers machine
// pixel (x, y); -1 for none.
int button_at(int x, int y);

// The label the definition file gave button i, as the calculator keeps it
// (Shift-JIS), blanks at its end dropped.
std::string button_label(int i);

// The key code that presses button i: the table's code, a character code
// given with its key's scan code. nullopt when no key presses it.
std::optional<std::uint16_t> key_of_button(int i);

// The key the calculator is handed for a key typed: the character "=" (the
// "=" key, the keypad's, a script's or a paste's) presses the calculator's
// "=" button on whatever key the definition file put it (the shipped file
// puts it on RETURN); every other key goes as it is.
std::uint16_t key_for_calculator(std::uint16_t code);

// A rectangle of machine pixels.
struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The calculator's window on the screen: its body, bevel and shadow with a
// margin of two pixels, at its current place (always inside the screen).
ScreenRect calculator_rect();

// The register on the display as a plain number.
std::string display_number();

// The keys that type the digits, point and operators of a pasted text
// (+ - * / = % ~, with × ÷ − as * / -); everything else is skipped.
std::vector<std::uint16_t> keys_of_pasted_text(std::string_view utf8);

}  // namespace host
