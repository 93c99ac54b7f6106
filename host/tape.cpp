#include "host/tape.h"

#include <charconv>
#include <cstring>

#include "host/number_text.h"
#include "host/program_data.h"

namespace host {

namespace {

constexpr int kNoEquals = -1;  // before the first "=" of the run

constexpr std::string_view kResult = "\u2731", kError = "E";

bool is_operator(int ope) { return ope >= program::kMinus && ope <= program::kDivide; }

std::string_view operator_mark(int ope) {
    switch (ope) {
    case program::kMinus: return "\u2212";
    case program::kPlus: return "+";
    case program::kTimes: return "\u00d7";
    case program::kDivide: return "\u00f7";
    default: return "";
    }
}

std::string_view constant_mark(int ope) {
    switch (ope) {
    case program::kMinus: return "K\u2212";
    case program::kPlus: return "K+";
    case program::kTimes: return "K\u00d7";
    case program::kDivide: return "K\u00f7";
    default: return "";
    }
}

FormulaKind kind_of(std::string_view program) {
    if (program.empty()) return FormulaKind::None;
    const char second = program.size() > 1 ? program[1] : 0;
    switch (program[0]) {
    case '$':
        if (second == 'T' || second == 't') return FormulaKind::TaxSet;
        if (second == 'X' || second == 'x') return FormulaKind::TaxShow;
        return FormulaKind::None;
    case '%': return FormulaKind::Percent;
    case '~': return FormulaKind::Root;
    default: return FormulaKind::Formula;
    }
}

// A label as the tape prints it: control characters as visible escapes such
// as \x1B, so that none reaches a terminal raw. (The labels are read as
// CP932, which has no C1 controls.)
std::string visible_label(std::string_view utf8) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : utf8) {
        const auto code = static_cast<unsigned char>(ch);
        if (code < 0x20 || code == 0x7F) {
            out += "\\x";
            out += kHex[code >> 4];
            out += kHex[code & 0xF];
        } else {
            out += ch;
        }
    }
    return out;
}

// A number typed since the last key that finished one shows the entry;
// every calculation shows the accumulator.
bool typed(const CalculatorState& s) { return s.display_mode == 0; }

}  // namespace

void append_tape_line(std::string& line, std::string_view number, std::string_view mark) {
    const std::string n = tape_number(number);
    if (n.size() < static_cast<std::size_t>(Tape::kNumberWidth)) line.append(Tape::kNumberWidth - n.size(), ' ');
    line += n;
    line += ' ';
    line += mark;
}

std::string tape_line(std::string_view number, std::string_view mark) {
    std::string line;
    append_tape_line(line, number, mark);
    return line;
}

Tape::Tape(Sink sink) : sink_(std::move(sink)), labels_("UTF-8", "CP932"), last_equals_(kNoEquals) {}

Tape::Sink tape_file_sink(TextOut& out) {
    return [&out](std::string_view line) {
        out << line << '\n';
        out.flush();
    };
}

Tape::Tape(TextOut& out) : Tape(tape_file_sink(out)) {}

TapeKey Tape::key_of(std::uint16_t code) {
    TapeKey key;
    key.button = program::button_of_key(code);
    if (key.button < program::kFormulaFirst || key.button > program::kFormulaLast) return key;
    const int slot = key.button - program::kFormulaFirst;
    key.formula = kind_of(program::formula_program(slot));

    const std::string_view bytes = program::formula_label(slot);
    if (label_text_[slot].empty() || bytes != label_bytes_[slot]) {
        label_bytes_[slot] = bytes;
        std::string text = labels_.convert(bytes).value_or("");
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
        label_text_[slot] = text.empty() ? "F" + std::to_string(slot + 1) : visible_label(text);
    }
    key.label = label_text_[slot];
    return key;
}

void Tape::key_taken(std::uint16_t code, const CalculatorState& before, const CalculatorState& after) {
    key_taken(key_of(code), before, after);
}

void Tape::key_taken(const TapeKey& key, const CalculatorState& before, const CalculatorState& after) {
    count_ = 0;
    int n = key.button;
    if (n == program::kAllClear || n == program::kClearEntry) {
        write(Entry{"", n == program::kAllClear ? "AC" : "CE", true});
        return;
    }
    // A locked calculator takes AC and CE only.
    if (before.error != 0) return;

    if (n >= program::kFormulaFirst && n <= program::kFormulaLast) {
        switch (key.formula) {
        case FormulaKind::None: return;
        case FormulaKind::Root: n = program::kRoot; break;
        case FormulaKind::Percent: n = program::kPercent; break;
        case FormulaKind::TaxSet:
        case FormulaKind::TaxShow:
            if (key.formula == FormulaKind::TaxSet && typed(before)) {
                const auto end = std::to_chars(rate_, rate_ + sizeof rate_, after.tax).ptr;
                add(std::string_view(rate_, static_cast<std::size_t>(end - rate_)), "T=");
            } else {
                add(after.accumulator, "T");
            }
            break;
        case FormulaKind::Formula:
            add(before.display, key.label);
            add(after.accumulator, kResult);
            break;
        }
    }

    // A key that finishes a typed number while an operation waits carries
    // that operation out first: the typed number is its operand.
    const bool completes = typed(before) && is_operator(before.operation);
    switch (n) {
    case program::kRecall: add(after.entry, "RM"); break;
    case program::kClearMemory: add(before.memory, "CM"); break;
    case program::kMemoryAdd:
    case program::kMemorySubtract:
        if (completes) add(before.entry, "=");
        add(after.accumulator, n == program::kMemoryAdd ? "M+" : "M\u2212");
        break;
    case program::kMinus:
    case program::kPlus:
    case program::kTimes:
    case program::kDivide:
        if (typed(before) && !typed(after)) {
            // In a chain the operand carries the operator that follows it;
            // the running result is no operand and is not printed.
            add(completes ? before.entry : after.accumulator, operator_mark(n));
        } else if (is_operator(before.operation)) {
            add("", operator_mark(n));  // only the pending operator replaced
        } else {
            add(after.accumulator, operator_mark(n));
        }
        break;
    case program::kEquals:
        if (before.operation != program::kEquals) {
            last_equals_ = before.operation;
            add(before.entry, "=");
        } else if (last_equals_ == program::kTimes) {
            // The constant factor is the first operand; a typed number the second.
            if (typed(before)) add(before.entry, "=");
            add(after.saved, constant_mark(program::kTimes));
        } else {
            // The constant is the second operand; a typed number the first.
            if (typed(before)) add(before.entry, "=");
            if (is_operator(last_equals_)) add(after.entry, constant_mark(last_equals_));
        }
        add(after.accumulator, kResult);
        break;
    case program::kRoot:
        add(before.display, completes ? "=\u221a" : "\u221a");
        add(after.accumulator, kResult);
        break;
    case program::kPercent: add(before.display, "%"); break;
    default: break;
    }
    if (count_ == 0) return;

    // The key locked the calculator: a result shown locked takes the error
    // mark; any other value shown locked gets a line of its own.
    if (after.error != 0) {
        Entry& last = entries_[count_ - 1];
        if (last.mark == kResult && tape_number(last.number) == tape_number(after.display)) {
            last.mark = kError;
        } else {
            add(after.display, kError);
        }
    }
    for (int i = 0; i < count_; ++i) write(entries_[i]);
}

void Tape::write(const Entry& e) {
    line_.clear();
    if (e.separator) {
        line_.append(kNumberWidth, '-');
        line_ += ' ';
        line_ += e.mark;
    } else {
        append_tape_line(line_, e.number, e.mark);
    }
    sink_(line_);
}

}  // namespace host
