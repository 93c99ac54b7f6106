// The calculator's state as one JSON line (--print-state).
#pragma once

#include <string>
#include <string_view>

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

// A text as a JSON string, quoted: '"', '\\', the control characters and
// DEL escaped; UTF-8 passes as it is, and a byte that is no part of a UTF-8
// character is escaped as the character of its value.
std::string json_string(std::string_view text);

}  // namespace host
