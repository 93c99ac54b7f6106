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

// {"display": "5.", ..., "y": 6}, keys in this fixed order, no line break.
std::string state_line(const CalculatorState& s);

}  // namespace host
