#include "host/tape.h"

#include <charconv>
#include <cstring>
#include <ostream>

#include "calculator/zqcal.h"

namespace host {

namespace {

// The calculator's operation codes.
constexpr int kAllClear = 11, kClearEntry = 12, kRecall = 13, kClearMemory = 14, kMemoryAdd = 15,
              kMemorySubtract = 16, kMinus = 21, kPlus = 22, kTimes = 23, kDivide = 24, kEquals = 25,
              kFirstFormula = 27, kLastFormula = 36, kRoot = 41, kPercent = 42;
constexpr int kNoEquals = -1;  // before the first "=" of the run

constexpr std::string_view kResult = "\u2731", kError = "E";

bool is_operator(int ope) { return ope >= kMinus && ope <= kDivide; }

std::string_view operator_mark(int ope) {
    switch (ope) {
    case kMinus: return "\u2212";
    case kPlus: return "+";
    case kTimes: return "\u00d7";
    case kDivide: return "\u00f7";
    default: return "";
    }
}

std::string_view constant_mark(int ope) {
    switch (ope) {
    case kMinus: return "K\u2212";
    case kPlus: return "K+";
    case kTimes: return "K\u00d7";
    case kDivide: return "K\u00f7";
    default: return "";
    }
}

FormulaKind kind_of(const char* program) {
    switch (program[0]) {
    case 0: return FormulaKind::None;
    case '$':
        if (program[1] == 'T' || program[1] == 't') return FormulaKind::TaxSet;
        if (program[1] == 'X' || program[1] == 'x') return FormulaKind::TaxShow;
        return FormulaKind::None;
    case '%': return FormulaKind::Percent;
    case '~': return FormulaKind::Root;
    default: return FormulaKind::Formula;
    }
}

// A number typed since the last key that finished one shows the entry;
// every calculation shows the accumulator.
bool typed(const CalculatorState& s) { return s.display_mode == 0; }

}  // namespace

std::string_view tape_number(std::string_view reg) {
    if (reg.size() > 1 && reg.back() == '.' && reg.find('.') == reg.size() - 1) reg.remove_suffix(1);
    return reg;
}

void append_tape_line(std::string& line, std::string_view number, std::string_view mark) {
    const std::string_view n = tape_number(number);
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

Tape::Tape(std::ostream& out)
    : Tape([&out](std::string_view line) {
          out << line << '\n';
          out.flush();
      }) {}

TapeKey Tape::key_of(std::uint16_t code) {
    TapeKey key;
    key.button = ZQcal_change_key(code);
    if (key.button < kFirstFormula || key.button > kLastFormula) return key;
    const int slot = key.button - kFirstFormula;
    key.formula = kind_of(ZQcp[slot]);

    const std::string_view bytes(ZQcf[slot], strnlen(ZQcf[slot], sizeof ZQcf[slot]));
    if (label_text_[slot].empty() || bytes != label_bytes_[slot]) {
        label_bytes_[slot] = bytes;
        std::string text = labels_.convert(bytes).value_or("");
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
        label_text_[slot] = text.empty() ? "F" + std::to_string(slot + 1) : text;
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
    if (n == kAllClear || n == kClearEntry) {
        write(Entry{"", n == kAllClear ? "AC" : "CE", true});
        return;
    }
    // A locked calculator takes AC and CE only.
    if (before.error != 0) return;

    if (n >= kFirstFormula && n <= kLastFormula) {
        switch (key.formula) {
        case FormulaKind::None: return;
        case FormulaKind::Root: n = kRoot; break;
        case FormulaKind::Percent: n = kPercent; break;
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
    case kRecall: add(after.entry, "RM"); break;
    case kClearMemory: add(before.memory, "CM"); break;
    case kMemoryAdd:
    case kMemorySubtract:
        if (completes) add(before.entry, "=");
        add(after.accumulator, n == kMemoryAdd ? "M+" : "M\u2212");
        break;
    case kMinus:
    case kPlus:
    case kTimes:
    case kDivide:
        if (typed(before) && !typed(after)) {
            if (completes) add(before.entry, "=");
            add(after.accumulator, operator_mark(n));
        } else if (is_operator(before.operation)) {
            add("", operator_mark(n));  // only the pending operator replaced
        } else {
            add(after.accumulator, operator_mark(n));
        }
        break;
    case kEquals:
        if (before.operation != kEquals) {
            last_equals_ = before.operation;
            add(before.entry, "=");
        } else if (last_equals_ == kTimes) {
            // The constant factor is the first operand; a typed number the second.
            if (typed(before)) add(before.entry, "=");
            add(after.saved, constant_mark(kTimes));
        } else {
            // The constant is the second operand; a typed number the first.
            if (typed(before)) add(before.entry, "=");
            if (is_operator(last_equals_)) add(after.entry, constant_mark(last_equals_));
        }
        add(after.accumulator, kResult);
        break;
    case kRoot:
        add(before.display, completes ? "=\u221a" : "\u221a");
        add(after.accumulator, kResult);
        break;
    case kPercent: add(before.display, "%"); break;
    default: break;
    }
    if (count_ == 0) return;

    // The key locked the calculator: its last value is the one shown locked.
    if (after.error != 0) {
        Entry& last = entries_[count_ - 1];
        if (tape_number(last.number) == tape_number(after.display)) {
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
