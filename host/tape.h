// The tape: the roll of a printing desk calculator, one line per operand or
// result, made from the calculator's registers before and after each key it
// takes. Nothing is computed again: every number on the tape is a register
// text, whole (exponent included), so the tape cannot disagree with the display.
//
// A line is the number right-aligned in kNumberWidth columns, a blank and a
// mark: the key that followed an operand ("+" "−" "×" "÷" "="; a chain's
// running result is no operand and is not printed), "✱" after a result, "K" and
// the operator after the constant of a repeated "=", "√" "%" "M+" "M−" "RM"
// "CM", "T=" and "T" after a tax rate set or shown, a formula key's label
// after the value it worked on (control characters in it as escapes such as
// \x1B), "E" after a value that locked the calculator;
// AC and CE print dashes across the number column and their name.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "host/iconv_codec.h"
#include "host/program_data.h"
#include "host/state_line.h"
#include "host/text_out.h"

namespace host {

// What a formula key's program does (its first characters decide).
enum class FormulaKind { None, Formula, TaxSet, TaxShow, Root, Percent };

// A key as the calculator takes it.
struct TapeKey {
    int button = -1;  // the key map's answer: button 0-36, 41 (√), 42 (%), -1 (none)
    FormulaKind formula = FormulaKind::None;
    std::string label;  // a formula key's label as UTF-8, blanks at its end dropped
};

class Tape {
public:
    // Called with each line, without its line break, as it is made.
    using Sink = std::function<void(std::string_view line)>;

    static constexpr int kNumberWidth = 17;  // the longest register text

    explicit Tape(Sink sink);
    // UTF-8 lines to `out`, each ended by '\n' and flushed.
    explicit Tape(TextOut& out);

    // The program has taken key `code` and waits for the next one; `before`
    // and `after` are calculator_state() at the two waits.
    void key_taken(std::uint16_t code, const CalculatorState& before, const CalculatorState& after);
    // The same for a key already looked up.
    void key_taken(const TapeKey& key, const CalculatorState& before, const CalculatorState& after);

    // The key in the running calculator's key map and formula keys.
    TapeKey key_of(std::uint16_t code);

private:
    // The lines of one key, made when the key has been looked at whole (the
    // last one takes the error mark when the key locked the calculator).
    struct Entry {
        std::string_view number, mark;
        bool separator = false;
    };
    void add(std::string_view reg, std::string_view mark) { entries_[count_++] = Entry{reg, mark}; }
    void write(const Entry& e);

    Sink sink_;
    IconvCodec labels_;
    std::string label_bytes_[program::kFormulaKeys], label_text_[program::kFormulaKeys];  // the formula keys' labels, converted once
    int last_equals_;  // the operation the last "=" carried out, as the calculator keeps it
    Entry entries_[4];
    int count_ = 0;
    char rate_[12];     // a tax rate set, as text
    std::string line_;  // the line being written, its room kept
};

// A sink that writes each line to `out` in UTF-8, ended by '\n' and flushed.
Tape::Sink tape_file_sink(TextOut& out);

// One line of the tape: `number` right-aligned, a blank, `mark`.
std::string tape_line(std::string_view number, std::string_view mark);
void append_tape_line(std::string& line, std::string_view number, std::string_view mark);

}  // namespace host
