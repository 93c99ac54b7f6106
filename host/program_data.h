// The running program's data as the host reads it: its registers, its
// button table and window, its key map and formula keys, its key wait's next
// deadline, and its start. This is the one place in host/ that reads the
// calculator's and the frame's globals; the rest of host/ goes through here.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace host::program {

// The calculator's button table: the fixed buttons, then the formula keys.
inline constexpr int kFixedButtons = 27;
inline constexpr int kFormulaKeys = 10;
inline constexpr int kButtons = kFixedButtons + kFormulaKeys;

// The operation codes the host reads (the calculator's ZQO_ codes, held to
// them in program_data.cpp): what operation() and button_of_key() give.
inline constexpr int kAllClear = 11;
inline constexpr int kClearEntry = 12;
inline constexpr int kRecall = 13;
inline constexpr int kClearMemory = 14;
inline constexpr int kMemoryAdd = 15;
inline constexpr int kMemorySubtract = 16;
inline constexpr int kMinus = 21;  // 21-24: the four operations
inline constexpr int kPlus = 22;
inline constexpr int kTimes = 23;
inline constexpr int kDivide = 24;
inline constexpr int kEquals = 25;        // after "=" or the root: the next "=" repeats
inline constexpr int kFormulaFirst = 27;  // 27-36: formula slots 0-9
inline constexpr int kFormulaLast = 36;
inline constexpr int kRoot = 41;
inline constexpr int kPercent = 42;

// A register's text, as the display shows it (at most 17 characters).
enum class Register { Entry, Accumulator, Saved, Memory };
std::string_view register_text(Register r);
// The register on the display: the accumulator after a calculation, the
// entry while a number is typed.
std::string_view display_text();
int display_mode();
int tax_rate();
int operation();  // the operation waiting, as the calculator keeps it
int error();      // 1 while the calculator is locked

// The calculator's window: its text column and row (lx, ly), and the height
// of a text row in graphics lines (0 before the window is drawn).
int window_x();
int window_y();
int row_height();

// Button i (0-36) of the table: its type (0: an empty slot), its place in
// text cells from the window's corner, its label as the calculator keeps it
// (Shift-JIS, up to its end), the key code bound to it (a character code, or
// a key code of 100h and above).
int button_type(int i);
int button_column(int i);
int button_row(int i);
std::string_view button_label(int i);
int button_binding(int i);

// The button a key code stands for in the key map (its operation), -1 for none.
int button_of_key(std::uint16_t code);
// Formula key `slot` (0-9): its program and its label (Shift-JIS).
std::string_view formula_program(int slot);
std::string_view formula_label(int slot);

// Formula text `src` in the order the formula keys run it, into `out` of
// `size` bytes, and what a formula key shows pressed after `typed`, worked
// out and forgotten: as ZQcal_formula_order and ZQcal_try_formula
// (calculator/zqcal.h) say.
int formula_order(const char* src, char* out, int size);
int try_formula(const char* src, const char* typed, char* shown, int* tax);

// The most of a definition file the frame reads; a longer one is read only
// this far.
unsigned definition_file_limit();

// The hundredths of a second the key wait may go on without a key at this
// time of day (0: until a key), or -1 when the program is not polling in its
// key wait.
int key_wait_left(int hour, int minute, int second, int hundredths);

// The device layer's data as at power-on, and text (Shift-JIS) put at a
// text cell through it, on the machine of the run (before the program starts).
void reset_device();
void print_text(int column, int row, const char* sjis);
// The program's data as at power-on, then its main with `args` (argv[0]
// first); its exit status.
int run_main(std::vector<char*>& args);

}  // namespace host::program
