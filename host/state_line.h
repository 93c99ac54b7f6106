// The calculator's state as one JSON line (--print-state).
#pragma once

#include <string>

namespace host {

struct CalculatorState {
    std::string display, entry, accumulator, saved, memory;
    int tax = 0, operation = 0, display_mode = 0, error = 0, x = 0, y = 0;
};

// Read from the calculator's registers (calculator/zqcal.h).
CalculatorState calculator_state();

// {"display": "5.", ..., "y": 6, "value": 5}, keys in this fixed order, no
// line break; "value" is the display as a JSON number, null in the error state.
std::string state_line(const CalculatorState& s);

// A number text as a JSON number, read as the calculator reads it (the
// longest number at its start; none is 0): "12." is 12, "1e+20." 1e+20,
// "-.5" -0.5.
std::string json_number(const std::string& text);

}  // namespace host
