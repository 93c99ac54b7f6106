// Kept apart from the JSON writer so that only a program that reads the
// calculator's registers links the calculator.
#include <cstring>

#include "calculator/zqcal.h"
#include "host/state_line.h"

namespace host {

namespace {

std::string text_of(const char (&reg)[18]) { return std::string(reg, strnlen(reg, sizeof reg)); }

}  // namespace

CalculatorState calculator_state() {
    CalculatorState s;
    s.entry = text_of(ZQcal_ent);
    s.accumulator = text_of(ZQcal_acc);
    s.saved = text_of(ZQcal_bak);
    s.memory = text_of(ZQcal_mem);
    s.display = ZQcal_d_mode != 0 ? s.accumulator : s.entry;
    s.tax = ZQcal_tax;
    s.operation = ZQcal_ope;
    s.display_mode = ZQcal_d_mode;
    s.error = ZQcal_err;
    s.x = lx;
    s.y = ly;
    return s;
}

}  // namespace host
