#include "host/key_help.h"

#include <array>
#include <cstring>
#include <string_view>

#include "host/iconv_codec.h"
#include "host/key_script.h"
#include "host/key_table.h"
#include "host/program_data.h"
#include "host/pointer_and_clipboard.h"

namespace host {

namespace {

constexpr int kFirstFormula = program::kFixedButtons;

// What the fixed buttons 0-26 do.
constexpr auto kActions = std::to_array<std::string_view>({
    "digit 0", "digit 1", "digit 2", "digit 3", "digit 4", "digit 5", "digit 6", "digit 7", "digit 8", "digit 9",
    "decimal point",
    "all clear: clears the display, the pending operation, the memory and an error",
    "clear entry: clears the number being typed, and an error",
    "recalls the memory onto the display",
    "clears the memory",
    "adds the number on the display to the memory",
    "subtracts the number on the display from the memory",
    "moves the calculator's window up",
    "moves the calculator's window down",
    "moves the calculator's window left",
    "moves the calculator's window right",
    "subtracts",
    "adds",
    "multiplies (the first number stays as the constant factor of a repeated =)",
    "divides",
    "equals; pressed again, repeats the last operation",
    "does nothing (kept from the original)",
});

// The place names of the key table made readable: "PageDown" is "Page
// Down", "Numpad7" "keypad 7", "NumpadEnter" "keypad Enter".
std::string place_name(std::string_view place) {
    constexpr std::string_view kKeypad = "Numpad";
    if (place.starts_with(kKeypad)) {
        const std::string_view rest = place.substr(kKeypad.size());
        if (rest.size() == 1 || rest == "Enter") return "keypad " + std::string(rest);
        const auto at = place_of_name(place);
        const auto key = at ? key_of_press(scan_of_place(*at), 0, KeyModifiers{}) : std::nullopt;
        if (key && (*key & 0xFF) >= 0x20) return "keypad " + std::string(1, static_cast<char>(*key & 0xFF));
        return "keypad " + std::string(rest);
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
        if (!text.empty()) text += " or ";
        text += place_name(place);
    }
    return text;
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    return text;
}

// What a formula key's program does, by its first characters, as the
// calculator reads it.
std::string formula_action(std::string_view program) {
    if (program.empty()) return "does nothing (no formula in the definition file)";
    if (program[0] == '$' && program.size() > 1) {
        if (program[1] == 'T' || program[1] == 't')
            return "sets the tax rate to the number typed; without one, shows the rate";
        if (program[1] == 'X' || program[1] == 'x') return "shows the tax rate";
    }
    if (program[0] == '~') return "square root of the number on the display";
    if (program[0] == '%') return "no calculation";
    return "computes " + std::string(program) + " (E: the number on the display, T: the tax rate)";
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

CalculatorKeyHelp help_of(int i, const Converter& convert) {
    CalculatorKeyHelp help;
    help.button = i;
    if (program::button_type(i) == 0) return help;  // a slot the table leaves empty
    if (const auto code = key_of_button(i)) help.keyboard = keyboard_of(*code);
    if (i < kFirstFormula) {
        help.label = convert.utf8(button_label(i));
        help.action = std::string(kActions[static_cast<std::size_t>(i)]);
        return help;
    }
    const int slot = i - kFirstFormula;
    help.label = trimmed(convert.utf8(button_label(i)));
    if (help.label.empty()) help.label = "F" + std::to_string(slot + 1);
    help.formula = trimmed(convert.utf8(program::formula_program(slot)));
    help.action = formula_action(help.formula);
    return help;
}

CalculatorKeyHelp character_help(char ch, std::string_view action) {
    CalculatorKeyHelp help;
    help.label = std::string(1, ch);
    if (const auto code = key_of_character(ch)) help.keyboard = keyboard_of(*code);
    help.action = std::string(action);
    return help;
}

}  // namespace

CalculatorKeyHelp button_help(int i) {
    if (i < 0 || i >= kCalculatorButtons) return {};
    const Converter convert;
    return help_of(i, convert);
}

KeyHelp key_help() {
    const Converter convert;
    KeyHelp help;
    for (int i = 0; i < kCalculatorButtons; ++i) help.calculator.push_back(help_of(i, convert));
    help.calculator.push_back(character_help('~', "square root of the number on the display"));
    help.calculator.push_back(character_help('%', "no calculation (the tape marks the number with %)"));
    help.window = window_keys();
    return help;
}

const std::vector<FrontendKeyHelp>& window_keys() {
    static const std::vector<FrontendKeyHelp> keys = {
        {"?", "shows this help; any key or click hides it"},
        {"Esc", "ends the calculator (the tape roll is kept)"},
        {"F11", "compact view (the calculator's window only) or the whole screen"},
        {"F12", "tape panel on or off"},
        {"Alt+Enter", "full screen on or off"},
        {"Ctrl+C", "copies the number on the display"},
        {"Ctrl+V", "types the clipboard's digits, point and operators"},
        {"Ctrl+Shift+C", "copies the whole tape roll"},
        {"Ctrl+Shift+X", "cuts the tape roll: copies it, then clears it"},
        {"Shift+Page Up, Shift+Page Down", "scroll the tape panel a page back or on"},
        {"Shift+Home, Shift+End", "the tape panel's oldest or newest line"},
        {"wheel, drag on the tape", "scroll the tape panel; a calculator key returns it to the newest line"},
    };
    return keys;
}

bool calculator_takes(std::uint16_t code) { return program::button_of_key(code) != -1; }

std::string window_keys_text() {
    std::string text = "Window keys (? in the window lists the calculator's keys too):\n";
    for (const auto& k : window_keys()) {
        std::string line = "  " + k.keyboard;
        line.append(line.size() < 34 ? 34 - line.size() : 1, ' ');
        text += line + k.action + "\n";
    }
    return text;
}

std::string help_line(const CalculatorKeyHelp& key) {
    std::string line = key.keyboard.empty() ? "(no key)" : key.keyboard;
    line += "  ";
    line += key.label;
    if (!key.formula.empty() && key.action.starts_with("computes ")) return line + " = " + key.formula;
    if (!key.formula.empty()) return line + " = " + key.formula + ": " + key.action;
    return line + ": " + key.action;
}

}  // namespace host
