// What a screen reader hears after the calculator took some keys: a short
// sentence of what the last of them did ("plus", "memory plus: the memory
// holds 15", "tax rate set to 5 %", "equals 42"), in the language of the
// messages, without the display said again when it did not change. Empty
// when there is nothing new to say.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/state_line.h"

namespace host {

// `buttons`: the calculator's buttons the keys pressed, in order (-1 for a
// key the calculator has no button for); the calculator's state before and
// after them; `formula`: the program of formula slot 0-9 (for the slots
// that set or show the tax rate).
std::string announcement(const std::vector<int>& buttons, const CalculatorState& before, const CalculatorState& after,
                         std::string (*formula)(int slot));

// The buttons of the running calculator that the keys of `record` (a key
// script as the frontend core writes down what it typed) press, -1 for a
// key without one.
std::vector<int> buttons_of_record(std::string_view record);

// The program of formula slot 0-9 of the running calculator.
std::string running_formula(int slot);

}  // namespace host
