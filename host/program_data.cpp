// Kept apart from the rest of host/ so that only a program that reads the
// calculator's data links the calculator.
#include "host/program_data.h"

#include <cstring>

#include "calculator/zqcal.h"
#include "device/zq.h"
#include "frame/zqa.h"
#include "host/state_line.h"

namespace host {

namespace program {

namespace {

// The length ends at the first NUL or at N, so a field filled to its last byte without a
// terminator still gives N characters. The view points into the program's own array, so its bytes
// change when the program writes there, while its length stays as measured.
template <std::size_t N>
std::string_view text_of(const char (&field)[N]) {
    return std::string_view(field, strnlen(field, N));
}

bool is_button(int i) { return i >= 0 && i < kButtons; }
bool is_formula(int slot) { return slot >= 0 && slot < kFormulaKeys; }

// The range guards compare with the header's constants, not with the arrays; this check is what
// keeps an index they accept inside these four tables.
static_assert(sizeof ZQck / sizeof ZQck[0] == kButtons && sizeof ZQch / sizeof ZQch[0] == kFixedButtons &&
              sizeof ZQcf / sizeof ZQcf[0] == kFormulaKeys && sizeof ZQcp / sizeof ZQcp[0] == kFormulaKeys);

}  // namespace

std::string_view register_text(Register r) {
    switch (r) {
    case Register::Entry: return text_of(ZQcal_ent);
    case Register::Accumulator: return text_of(ZQcal_acc);
    case Register::Saved: return text_of(ZQcal_bak);
    case Register::Memory: return text_of(ZQcal_mem);
    }
    // Reached only by a value cast from outside the enumeration.
    return {};
}

std::string_view display_text() { return ZQcal_d_mode != 0 ? text_of(ZQcal_acc) : text_of(ZQcal_ent); }
int display_mode() { return ZQcal_d_mode; }
// A code changed on one side only stops the build here, rather than letting the host take one
// operation for another.
static_assert(kAllClear == ZQO_ALL_CLEAR && kClearEntry == ZQO_CLEAR_ENTRY && kRecall == ZQO_RECALL &&
              kClearMemory == ZQO_CLEAR_MEMORY && kMemoryAdd == ZQO_MEMORY_ADD &&
              kMemorySubtract == ZQO_MEMORY_SUBTRACT && kMinus == ZQO_MINUS && kPlus == ZQO_PLUS &&
              kTimes == ZQO_TIMES && kDivide == ZQO_DIVIDE && kEquals == ZQO_EQUALS &&
              kFormulaFirst == ZQO_FORMULA_FIRST && kFormulaLast == ZQO_FORMULA_LAST && kRoot == ZQO_ROOT &&
              kPercent == ZQO_PERCENT);

int tax_rate() { return ZQcal_tax; }
int operation() { return ZQcal_ope; }
int error() { return ZQcal_err; }

int window_x() { return lx; }
int window_y() { return ly; }
int row_height() { return ZQd_gy_line; }

int button_type(int i) { return is_button(i) ? ZQct[i] : 0; }
int button_column(int i) { return is_button(i) ? ZQcx[i] : 0; }
int button_row(int i) { return is_button(i) ? ZQcy[i] : 0; }
std::string_view button_label(int i) {
    if (!is_button(i)) return {};
    // One index runs over two arrays: with 27 fixed buttons, 26 reads ZQch[26], 27 reads ZQcf[0]
    // and 36 reads ZQcf[9], the label that formula_label(9) gives.
    return i < kFixedButtons ? text_of(ZQch[i]) : text_of(ZQcf[i - kFixedButtons]);
}
int button_binding(int i) { return is_button(i) ? ZQck[i] : 0; }

int button_of_key(std::uint16_t code) { return ZQcal_change_key(code); }
std::string_view formula_program(int slot) { return is_formula(slot) ? text_of(ZQcp[slot]) : std::string_view(); }
std::string_view formula_label(int slot) { return is_formula(slot) ? text_of(ZQcf[slot]) : std::string_view(); }

unsigned definition_file_limit() { return ZQA_DEF_BYTES; }

int key_wait_left(int hour, int minute, int second, int hundredths) {
    return ZQa_next_deadline(hour, minute, second, hundredths);
}

void reset_device() { zq_reset_state(); }

void print_text(int column, int row, const char* sjis) { zq_print(column, row, sjis); }

// The resets come before main so that a second run in the same process does not start with the
// globals of the first.
int run_main(std::vector<char*>& args) {
    zq_reset_state();
    ZQa_reset_state();
    ZQcal_reset_state();
    // The last element must be the null that ends argv and is not counted: {path, "5", null} has
    // size 3 and gives an argc of 2.
    return zqcalc_main(static_cast<int>(args.size()) - 1, args.data());
}

int formula_order(const char* src, char* out, int size) { return ZQcal_formula_order(src, out, size); }
int try_formula(const char* src, const char* typed, char* shown, int* tax) {
    return ZQcal_try_formula(src, typed, shown, tax);
}

}  // namespace program

// The display text and the mode are read in one call with no program code between them, so they
// agree with each other.
CalculatorState calculator_state() {
    CalculatorState s;
    s.entry = program::register_text(program::Register::Entry);
    s.accumulator = program::register_text(program::Register::Accumulator);
    s.saved = program::register_text(program::Register::Saved);
    s.memory = program::register_text(program::Register::Memory);
    s.display = program::display_text();
    s.tax = ZQcal_tax;
    s.operation = ZQcal_ope;
    s.display_mode = ZQcal_d_mode;
    s.error = ZQcal_err;
    s.x = lx;
    s.y = ly;
    return s;
}

}  // namespace host
