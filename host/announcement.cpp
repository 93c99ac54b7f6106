#include "host/announcement.h"

#include "host/key_script.h"
#include "host/messages.h"
#include "host/program_data.h"

namespace host {

namespace {

// A register text as it is read out: "15." is 15.
std::string spoken(std::string number) {
    if (number.ends_with('.')) number.pop_back();
    return number;
}

}  // namespace

std::vector<int> buttons_of_record(std::string_view record) {
    std::vector<int> buttons;
    for (std::size_t i = 0; i < record.size(); ++i) {
        std::optional<std::uint16_t> code;
        if (record[i] == '{') {
            const std::size_t close = record.find('}', i);
            if (close == std::string_view::npos) break;
            const std::string_view name = record.substr(i + 1, close - i - 1);
            i = close;
            if (name.starts_with("WAIT")) continue;
            if (name.starts_with("CODE ")) code = static_cast<std::uint16_t>(std::stoul(std::string(name.substr(5)), nullptr, 16));
            else code = key_of_name(name);
        } else {
            code = key_of_character(record[i]);
        }
        buttons.push_back(code ? program::button_of_key(*code) : -1);
    }
    return buttons;
}

std::string running_formula(int slot) { return std::string(program::formula_program(slot)); }

std::string announcement(const std::vector<int>& buttons, const CalculatorState& before, const CalculatorState& after,
                         std::string (*formula)(int slot)) {
    const std::string display = spoken(after.display);
    const bool display_changed = after.display != before.display;
    if (after.error != 0 && before.error == 0) return _("Error. AC or CE clears it.");
    int last = -1;
    for (const int b : buttons) {
        if (b >= 0) last = b;
    }
    switch (last) {
    case program::kAllClear: return _("all clear");
    case program::kClearEntry: return display_changed ? format(_("entry cleared, {1}"), {display}) : std::string(_("entry cleared"));
    case program::kRecall: return format(_("memory recalled: {1}"), {display});
    case program::kClearMemory: return _("memory cleared");
    case program::kMemoryAdd: return format(_("memory plus: the memory holds {1}"), {spoken(after.memory)});
    case program::kMemorySubtract: return format(_("memory minus: the memory holds {1}"), {spoken(after.memory)});
    case 17: case 18: case 19: case 20: return {};  // the window moved: the picture says it
    case program::kMinus: case program::kPlus: case program::kTimes: case program::kDivide: {
        static constexpr const char* kOperators[] = {N_("minus"), N_("plus"), N_("times"), N_("divided by")};
        const char* op = tr(kOperators[last - program::kMinus]);
        return display_changed ? format(_("{1}, {2}"), {display, op}) : std::string(op);
    }
    case program::kEquals: return format(_("equals {1}"), {display});
    default: break;
    }
    if (last >= program::kFormulaFirst && last <= program::kFormulaLast && formula != nullptr) {
        const std::string text = formula(last - program::kFormulaFirst);
        if (text.size() > 1 && text[0] == '$') {
            const char form = text[1];
            if ((form == 'T' || form == 't') && after.tax != before.tax)
                return format(_("tax rate set to {1} %"), {std::to_string(after.tax)});
            if (form == 'T' || form == 't' || form == 'X' || form == 'x')
                return format(_("the tax rate is {1} %"), {std::to_string(after.tax)});
        }
    }
    return display_changed || last >= 0 ? display : std::string();
}

}  // namespace host
