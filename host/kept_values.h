// The tax rate and the memory a run of the window or the page leaves, kept
// for its next run as a desk calculator keeps them (never a headless run's:
// scripts stay reproducible). Kept as text, a line each: "tax N" and
// "memory TEXT" (the memory as the register holds it). The program takes
// them at start from its environment (ZQCALC_KEPT_TAX, ZQCALC_KEPT_MEMORY),
// where the host alone puts them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct KeptValues {
    std::optional<int> tax;
    std::optional<std::string> memory;
    bool operator==(const KeptValues&) const = default;
};

// What a kept text gives: both values, or none and why not (a damaged text:
// a line of another form, a rate outside 16 bits, a memory the calculator
// cannot hold). An empty text gives none and no problem.
struct KeptRead {
    KeptValues values;
    std::string problem;
};
KeptRead parse_kept_values(std::string_view text);
std::string kept_values_text(const KeptValues& values);

// The running (or ended) program's rate and memory.
KeptValues calculator_kept_values();

// `environment` without any kept value of the host's own environment, then
// with `values`.
void give_kept_values(std::vector<std::string>& environment, const KeptValues& values);

}  // namespace host
