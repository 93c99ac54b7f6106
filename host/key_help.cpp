#include "host/key_help.h"

#include <array>
#include <cstring>
#include <string_view>

#include "host/iconv_codec.h"
#include "host/key_script.h"
#include "host/key_table.h"
#include "host/program_data.h"
#include "host/pointer_and_clipboard.h"
#include "host/messages.h"

namespace host {

namespace {

constexpr int kFirstFormula = program::kFixedButtons;

// What the fixed buttons 0-26 do.
constexpr auto kActions = std::to_array<const char*>({
    N_("digit 0"), N_("digit 1"), N_("digit 2"), N_("digit 3"), N_("digit 4"),
    N_("digit 5"), N_("digit 6"), N_("digit 7"), N_("digit 8"), N_("digit 9"),
    N_("decimal point"),
    N_("all clear: clears the display, the pending operation, the memory and an error"),
    N_("clear entry: clears the number being typed, and an error"),
    N_("memory recall: puts the memory's number on the display"),
    N_("memory clear: sets the memory to 0"),
    N_("memory plus: adds the number on the display to the memory"),
    N_("memory minus: subtracts the number on the display from the memory"),
    N_("moves the calculator's window up"),
    N_("moves the calculator's window down"),
    N_("moves the calculator's window left"),
    N_("moves the calculator's window right"),
    N_("subtracts"),
    N_("adds"),
    N_("multiplies; the first number stays as the constant factor of a repeated ="),
    N_("divides"),
    N_("equals; pressed again, repeats the last operation"),
    N_("does nothing (kept from the original)"),
});

// Short sequences that show what a fixed key's rule means.
const char* fixed_example(int i) {
    switch (i) {
    case 23: return N_("2 × 3 = gives 6; = again 12, again 24 (2 is the constant factor)");
    case 25: return N_("10 + 2 = gives 12; = again 14");
    default: return "";
    }
}

// The labels of the shipped definition file, and what they stand for.
struct Gloss {
    std::string_view label;
    const char* gloss;
};
constexpr Gloss kGlosses[] = {
    {"税込", N_("price with tax")},  {"税抜", N_("price without tax")}, {"税額", N_("the tax")},
    {"税率", N_("sets the rate")}, {"RATE", N_("shows the rate")}, {"√", N_("square root")},
    {"％", N_("percent")},            {"%", N_("percent")},              {"二乗", N_("square")},
    {"逆数", N_("reciprocal")},       {"２倍", N_("double")},
};

std::string gloss_of(std::string_view label) {
    while (!label.empty() && label.back() == ' ') label.remove_suffix(1);
    for (const auto& g : kGlosses) {
        if (g.label == label) return tr(g.gloss);
    }
    return {};
}

// A number as the help writes it: the register's trailing point dropped.
std::string shown_number(std::string text) {
    if (text.ends_with('.')) text.pop_back();
    return text;
}

// A formula in reverse Polish order made into words, with the brackets the
// order needs and no more.
class Reading {
public:
    // `order`: the tokens separated by blanks.
    explicit Reading(std::string_view order) {
        std::size_t at = 0;
        while (at < order.size()) {
            const std::size_t end = std::min(order.find(' ', at), order.size());
            push(order.substr(at, end - at));
            at = end + 1;
        }
    }
    std::string words() const { return stack_.empty() ? std::string() : stack_.back().text; }

private:
    struct Part {
        std::string text;
        int level = 3;  // 1 a sum or difference, 2 a product or quotient, 3 an operand
    };
    void push(std::string_view token) {
        if (token.size() == 1 && std::string_view("+-*/").find(token[0]) != std::string_view::npos && stack_.size() >= 2) {
            Part b = std::move(stack_.back());
            stack_.pop_back();
            Part a = std::move(stack_.back());
            stack_.pop_back();
            const char op = token[0];
            const int level = op == '+' || op == '-' ? 1 : 2;
            // Left-associative: the left side needs brackets only when it
            // binds more loosely, the right side also at the same level
            // (each step is rounded, so the order shows even for + and ×).
            if (a.level < level) a.text = "(" + a.text + ")";
            if (b.level <= level) b.text = "(" + b.text + ")";
            const char* sign = op == '+' ? " + " : op == '-' ? " − " : op == '*' ? " × " : " ÷ ";
            stack_.push_back({a.text + sign + b.text, level});
        } else if (token == "E") {
            stack_.push_back({_("the number on the display"), 3});
        } else if (token == "T") {
            stack_.push_back({_("the tax rate"), 3});
        } else {
            stack_.push_back({std::string(token), 3});
        }
    }
    std::vector<Part> stack_;
};

bool is_formula(std::string_view program) {
    return !program.empty() && program[0] != '$' && program[0] != '%' && program[0] != '~';
}

// The calculator's result for `program` pressed after typing `typed`.
struct Tried {
    std::string shown;
    int tax = 0;
    bool failed = false;
};
Tried try_program(std::string_view program, const char* typed) {
    const std::string src(program.substr(0, 80));
    char shown[18] = {};
    Tried t;
    t.failed = program::try_formula(src.c_str(), typed, shown, &t.tax) != 0;
    t.shown = shown_number(shown);
    return t;
}

// The place names of the key table made readable: "PageDown" is "Page
// Down", "Numpad7" "keypad 7", "NumpadEnter" "keypad Enter".
std::string place_name(std::string_view place) {
    constexpr std::string_view kKeypad = "Numpad";
    if (place.starts_with(kKeypad)) {
        const std::string_view rest = place.substr(kKeypad.size());
        if (rest.size() == 1 || rest == "Enter") return format(_("keypad {1}"), {rest});
        const auto at = place_of_name(place);
        const auto key = at ? key_of_press(scan_of_place(*at), 0, KeyModifiers{}) : std::nullopt;
        if (key && (*key & 0xFF) >= 0x20) return format(_("keypad {1}"), {std::string(1, static_cast<char>(*key & 0xFF))});
        return format(_("keypad {1}"), {rest});
    }
    std::string name;
    for (const char c : place) {
        if (c >= 'A' && c <= 'Z' && !name.empty()) name += ' ';
        name += c;
    }
    return name;
}

// The keyboard keys that type key code `code`: its character when it has a
// printable one, then the places whose own press types it.
std::string keyboard_of(std::uint16_t code) {
    std::string text;
    const char ch = static_cast<char>(code & 0xFF);
    if (ch > 0x20 && ch < 0x7F) text = std::string(1, ch);
    for (const std::string_view place : places_of_key(code)) {
        text = text.empty() ? place_name(place) : format(_("{1} or {2}"), {text, place_name(place)});
    }
    return text;
}

constexpr int kEqualsButton = 25;

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    return text;
}

class Converter {
public:
    Converter() : codec_("UTF-8", "CP932") {}
    // A Shift-JIS text of the calculator as UTF-8; bytes that do not convert
    // drop out one at a time rather than losing the whole text.
    std::string utf8(std::string_view sjis) const {
        if (auto text = codec_.convert(sjis)) return *text;
        std::string text;
        for (std::size_t i = 0; i < sjis.size(); ++i) {
            if (auto two = i + 1 < sjis.size() ? codec_.convert(sjis.substr(i, 2)) : std::nullopt) {
                text += *two;
                ++i;
            } else if (auto one = codec_.convert(sjis.substr(i, 1))) {
                text += *one;
            }
        }
        return text;
    }

private:
    IconvCodec codec_;
};

// The key that sets the rate and the one that shows it, as "税率 (F4)".
struct RateKeys {
    std::string set, show;
};

CalculatorKeyHelp help_of(int i, const Converter& convert) {
    CalculatorKeyHelp help;
    help.button = i;
    if (program::button_type(i) == 0) return help;  // a slot the table leaves empty
    // A key that a button before this one also takes presses that one.
    if (const auto code = key_of_button(i); code && program::button_of_key(*code) == i) help.keyboard = keyboard_of(*code);
    if (const auto equals = key_of_character('='); i == kEqualsButton && equals && key_for_calculator(*equals) != *equals)
        help.keyboard = help.keyboard.empty() ? keyboard_of(*equals)  // "=" presses it wherever it is
                                              : format(_("{1} or {2}"), {help.keyboard, keyboard_of(*equals)});
    if (i < kFirstFormula) {
        help.label = convert.utf8(button_label(i));
        help.action = tr(kActions[static_cast<std::size_t>(i)]);
        if (const char* example = fixed_example(i); *example) help.example = tr(example);
        return help;
    }
    const int slot = i - kFirstFormula;
    help.label = trimmed(convert.utf8(button_label(i)));
    if (help.label.empty()) help.label = "F" + std::to_string(slot + 1);
    help.formula = trimmed(convert.utf8(program::formula_program(slot)));
    FormulaHelp f = formula_help(help.label, help.formula);
    help.gloss = std::move(f.gloss);
    help.action = std::move(f.action);
    help.reading = std::move(f.reading);
    help.example = std::move(f.example);
    return help;
}

CalculatorKeyHelp character_help(char ch, const char* action, const char* program) {
    CalculatorKeyHelp help;
    help.label = std::string(1, ch);
    if (const auto code = key_of_character(ch)) help.keyboard = keyboard_of(*code);
    help.action = tr(action);
    help.example = formula_help("", program).example;
    return help;
}

std::string rate_text(int rate) { return std::to_string(rate); }

}  // namespace

std::string formula_reading(std::string_view program) {
    if (!is_formula(program)) return {};
    const std::string src(program.substr(0, 80));
    char order[400];
    const int status = program::formula_order(src.c_str(), order, sizeof order);
    const std::string words = Reading(status >= 0 ? order : "").words();
    switch (status) {
    case 0: return words;
    case 1: return _("(the formula holds a character a formula cannot have: the key gives an error)");
    case 2:
        if (words.empty()) return _("(the formula cannot be read: the display stays as it is)");
        return format(_("{1} (the formula cannot be read further)"), {words});
    case 3: return format(_("{1} (the rest of the formula is ignored)"), {words});
    default: return {};
    }
}

FormulaHelp formula_help(std::string_view label, std::string_view program) {
    FormulaHelp help;
    help.gloss = gloss_of(label);
    const int rate = program::tax_rate();
    if (program.empty()) {
        help.action = _("does nothing (the definition file gives it no formula)");
        return help;
    }
    if (program[0] == '$' && program.size() > 1 && (program[1] == 'T' || program[1] == 't')) {
        help.action = _("sets the tax rate to the number just typed; pressed after a result, shows the rate");
        const char* typed = rate == 5 ? "10." : "5.";
        const Tried t = try_program(program, typed);
        help.example = format(_("{1}, then this key: the rate becomes {2} % (it is {3} % now)"),
                              {shown_number(typed), rate_text(t.tax), rate_text(rate)});
        return help;
    }
    if (program[0] == '$' && program.size() > 1 && (program[1] == 'X' || program[1] == 'x')) {
        help.action = _("shows the tax rate");
        help.example = format(_("shows {1}: the rate is {1} %"), {try_program(program, "1000.").shown});
        return help;
    }
    if (program[0] == '$') {
        help.action = _("does nothing (a $ form the calculator does not know)");
        return help;
    }
    const bool root = program[0] == '~';
    const char* typed = root ? "9." : "1000.";
    const Tried t = try_program(program, typed);
    const std::string from = shown_number(typed);
    if (root) {
        help.action = _("square root of the number on the display");
    } else if (program[0] == '%') {
        help.action = _("no calculation (the tape marks the number with %)");
    } else {
        help.action = _("works out its formula with the number on the display");
        help.reading = formula_reading(program);
    }
    if (t.failed) {
        help.example = format(_("{1} → an error (AC or CE clears it)"), {from});
    } else if (!root && program[0] != '%' && program.find('T') != std::string_view::npos) {
        help.example = format(_("{1} → {2} at {3} %"), {from, t.shown, rate_text(rate)});
    } else {
        help.example = format(_("{1} → {2}"), {from, t.shown});
    }
    return help;
}

CalculatorKeyHelp button_help(int i) {
    if (i < 0 || i >= kCalculatorButtons) return {};
    const Converter convert;
    return help_of(i, convert);
}

KeyHelp key_help() {
    const Converter convert;
    KeyHelp help;
    for (int i = 0; i < kCalculatorButtons; ++i) help.calculator.push_back(help_of(i, convert));
    help.calculator.push_back(character_help('~', N_("square root of the number on the display"), "~"));
    help.calculator.push_back(character_help('%', N_("no calculation (the tape marks the number with %)"), "%"));

    RateKeys rate;
    for (int slot = 0; slot < program::kFormulaKeys; ++slot) {
        const std::string program = trimmed(convert.utf8(program::formula_program(slot)));
        const auto& key = help.calculator[static_cast<std::size_t>(kFirstFormula + slot)];
        const std::string name = key.label + " (F" + std::to_string(slot + 1) + ")";
        if (program.size() > 1 && program[0] == '$' && (program[1] == 'T' || program[1] == 't') && rate.set.empty())
            rate.set = name;
        if (program.size() > 1 && program[0] == '$' && (program[1] == 'X' || program[1] == 'x') && rate.show.empty())
            rate.show = name;
    }
    help.notes.push_back(format(_("The tax rate is {1} % now (it starts at 3 %, or at the rate the definition file gives)."),
                                {rate_text(program::tax_rate())}));
    if (!rate.set.empty()) {
        help.notes.push_back(format(_("To change it, type the new rate, then press {1}: 5, then {1} makes it 5 %."),
                                    {rate.set}));
    } else {
        help.notes.push_back(_("No key of this definition file sets the rate; a key with the formula $T would."));
    }
    if (!rate.show.empty()) help.notes.push_back(format(_("{1} shows the rate."), {rate.show}));
    help.notes.push_back(_("In a formula, E is the number on the display and T the tax rate in percent; "
                           "× and ÷ come before + and −. The formula $T makes a key that sets the rate, "
                           "$X one that shows it, ~ one that takes the square root."));
    help.window = window_keys();
    return help;
}

std::vector<FrontendKeyHelp> window_keys() {
    return {
        {"?", _("shows this help; any key or click hides it")},
        {"Esc", _("ends the calculator (the tape roll is kept)")},
        {"F11", _("compact view (the calculator's window only) or the whole screen")},
        {"F12", _("tape panel on or off")},
        {"Alt+Enter", _("full screen on or off")},
        {"Ctrl+plus, Ctrl+minus", _("the view a scale larger or smaller (kept for the next run)")},
        {"Ctrl+0", _("the view at its first run's scale")},
        {"Ctrl+C", _("copies the number on the display")},
        {"Ctrl+V", _("types the clipboard's digits, point and operators")},
        {"Ctrl+Shift+C", _("copies the whole tape roll")},
        {"Ctrl+Shift+X", _("cuts the tape roll: copies it, then clears it")},
        {"Ctrl+Shift+Z", _("brings back the tape roll cut last (while the window runs)")},
        {"Shift+Page Up, Shift+Page Down", _("scroll the tape panel a page back or on")},
        {"Shift+Home, Shift+End", _("the tape panel's oldest or newest line")},
        {_("wheel, drag on the tape"), _("scroll the tape panel; a calculator key returns it to the newest line")},
    };
}

bool calculator_takes(std::uint16_t code) { return program::button_of_key(key_for_calculator(code)) != -1; }

std::string window_keys_text() {
    std::string text = std::string(_("Window keys (? in the window lists the calculator's keys too):")) + "\n";
    for (const auto& k : window_keys()) {
        std::string line = "  " + k.keyboard;
        const std::size_t columns = display_columns(line);
        line.append(columns < 34 ? 34 - columns : 1, ' ');
        text += line + k.action + "\n";
    }
    return text;
}

std::string key_description(const CalculatorKeyHelp& key) {
    if (key.formula.empty() || key.action.empty()) {
        std::string text = key.action;
        if (!key.example.empty()) text += format(_(". Example: {1}"), {key.example});
        return text;
    }
    const std::string& what = key.reading.empty() ? key.action : key.reading;
    std::string text = key.gloss.empty() ? what : format(_("{1}: {2}"), {key.gloss, what});
    if (!key.example.empty()) text += format(_(". Example: {1}"), {key.example});
    return text;
}

std::string help_line(const CalculatorKeyHelp& key) {
    std::string line = key.keyboard.empty() ? std::string(_("(no key)")) : key.keyboard;
    line += "  ";
    line += key.label;
    if (!key.formula.empty()) line += " = " + key.formula;
    return format(_("{1}: {2}"), {line, key_description(key)});
}

std::string button_name(const CalculatorKeyHelp& key) {
    if (key.label.empty()) return {};
    if (key.button >= 0 && key.button <= 9) return std::to_string(key.button);
    if (key.button >= kFirstFormula) {
        const std::string f = "F" + std::to_string(key.button - kFirstFormula + 1);
        const std::string name = key.label == f ? f : f + " " + key.label;
        if (!key.gloss.empty()) return format(_("{1}, {2}"), {name, key.gloss});
        return name;
    }
    // The first words of what it does, up to a colon, semicolon or bracket
    // of either width; the description has the rest.
    std::string action = key.action;
    for (const std::string_view stop : {":", ";", "(", "：", "；", "（"})
        action = action.substr(0, action.find(stop));
    while (!action.empty() && action.back() == ' ') action.pop_back();
    return format(_("{1}, {2}"), {key.label, action});
}

}  // namespace host
