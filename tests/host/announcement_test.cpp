#include "host/announcement.h"

#include <gtest/gtest.h>

#include "calculator/zqcal.h"
#include "device/zq.h"
#include "frame/zqa.h"
#include "pc98/machine.h"

namespace host {
namespace {

CalculatorState state(const char* display, const char* memory = "0.", int tax = 3, int error = 0) {
    CalculatorState s;
    s.display = display;
    s.memory = memory;
    s.tax = tax;
    s.error = error;
    return s;
}

std::string formulas(int slot) { return slot == 3 ? "$T" : slot == 4 ? "$X" : "E*2"; }

TEST(Announcement, SaysWhatTheLastKeyDidAndTheDisplayOnlyWhenItIsNew) {
    const struct {
        std::vector<int> buttons;
        CalculatorState before, after;
        const char* said;
    } cases[] = {
        {{1, 2}, state("0."), state("12."), "12"},
        {{22}, state("12."), state("12."), "plus"},                     // the display is not said again
        {{3, 22}, state("12."), state("15."), "15, plus"},              // a chain's result, then the operator
        {{24}, state("8."), state("8."), "divided by"},
        {{25}, state("3."), state("15."), "equals 15"},
        {{15}, state("15."), state("15.", "15."), "memory plus: the memory holds 15"},
        {{16}, state("5."), state("5.", "10."), "memory minus: the memory holds 10"},
        {{13}, state("0.", "10."), state("10.", "10."), "memory recalled: 10"},
        {{14}, state("10.", "10."), state("10."), "memory cleared"},
        {{11}, state("10.", "10."), state("0."), "all clear"},
        {{5, 30}, state("0."), state("5.", "0.", 5), "tax rate set to 5 %"},  // 5, then the $T key
        {{30}, state("12."), state("3."), "the tax rate is 3 %"},               // after a result it shows it
        {{31}, state("12."), state("3."), "the tax rate is 3 %"},               // the $X key
        {{27}, state("7."), state("14."), "14"},                                // a formula: its result
        {{23, 9, 25}, state("0."), state("9999999999.", "0.", 3, 1), "Error. AC or CE clears it."},
        {{17}, state("5."), state("5."), ""},                                   // the window moved
        {{}, state("5."), state("5."), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(announcement(c.buttons, c.before, c.after, formulas), c.said) << c.said;
}

TEST(Announcement, ReadsTheButtonsOfARecordOfTypedKeys) {
    pc98::Machine machine;
    pc98::set_machine(&machine);
    zq_reset_state();
    ZQa_reset_state();
    ZQcal_reset_state();
    ZQcal_iniz();
    // With the default key map: ROLLUP is M+, F4 formula key 4, HOME AC.
    EXPECT_EQ(buttons_of_record("12+{ROLLUP}{F4}{HOME}{WAIT 5}{CODE 0031}"),
              (std::vector<int>{1, 2, 22, 15, 30, 11, 1}));
    EXPECT_EQ(buttons_of_record("a"), std::vector<int>{-1});
    pc98::set_machine(nullptr);
}

}  // namespace
}  // namespace host
