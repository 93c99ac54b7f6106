#include "host/kept_values.h"

#include <algorithm>

#include "host/messages.h"
#include "host/program_data.h"

namespace host {

namespace {

constexpr std::string_view kTaxName = "ZQCALC_KEPT_TAX";
constexpr std::string_view kMemoryName = "ZQCALC_KEPT_MEMORY";

// A rate as the rate key leaves it: a 16-bit signed whole number.
std::optional<int> tax_of(const std::string& text) {
    if (text.empty() || text.size() > 6) return std::nullopt;
    std::size_t at = text[0] == '-' ? 1 : 0;
    if (at == text.size()) return std::nullopt;
    int n = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9') return std::nullopt;
        n = n * 10 + (text[at] - '0');
    }
    if (text[0] == '-') n = -n;
    if (n < -32768 || n > 32767) return std::nullopt;
    return n;
}

// A register's number text: a sign, digits with at most one point, an
// exponent; at most 17 characters.
bool is_number_text(const std::string& text) {
    if (text.empty() || text.size() > 17) return false;
    std::size_t at = text[0] == '-' ? 1 : 0;
    int digits = 0, points = 0;
    for (; at < text.size() && text[at] != 'e'; ++at) {
        if (text[at] >= '0' && text[at] <= '9') ++digits;
        else if (text[at] == '.' && points++ == 0) continue;
        else return false;
    }
    if (at < text.size()) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        if (at == text.size()) return false;
        for (; at < text.size(); ++at)
            if (text[at] < '0' || text[at] > '9') return false;
    }
    return digits > 0;
}

// The blank-separated words of a line.
std::vector<std::string> words_of(std::string_view line) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at < line.size();) {
        if (line[at] == ' ' || line[at] == '\t' || line[at] == '\r') {
            ++at;
            continue;
        }
        const std::size_t end = std::min(line.find_first_of(" \t\r", at), line.size());
        words.emplace_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

}  // namespace

KeptRead parse_kept_values(std::string_view text) {
    KeptRead read;
    if (text.empty()) return read;
    KeptValues values;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::vector<std::string> words = words_of(text.substr(at, end - at));
        at = end + 1;
        if (words.empty()) continue;
        if (words.size() != 2) {
            read.problem = N_("a line is not \"tax N\" or \"memory N\"");
            return read;
        }
        const std::string& key = words[0];
        const std::string& value = words[1];
        if (key == "tax" && !values.tax) {
            values.tax = tax_of(value);
            if (!values.tax) read.problem = N_("the tax rate is not a whole number of 16 bits");
        } else if (key == "memory" && !values.memory && is_number_text(value)) {
            values.memory = value;
        } else if (key == "memory" && !values.memory) {
            read.problem = N_("the memory is not a number the calculator holds");
        } else {
            read.problem = N_("a line is not \"tax N\" or \"memory N\", or comes twice");
        }
        if (!read.problem.empty()) return read;
    }
    if (!values.tax || !values.memory) {
        read.problem = N_("the tax rate or the memory is missing");
        return read;
    }
    read.values = values;
    return read;
}

std::string kept_values_text(const KeptValues& values) {
    std::string text;
    if (values.tax) text += "tax " + std::to_string(*values.tax) + "\n";
    if (values.memory) text += "memory " + *values.memory + "\n";
    return text;
}

KeptValues calculator_kept_values() {
    return KeptValues{program::tax_rate(), std::string(program::register_text(program::Register::Memory))};
}

void give_kept_values(std::vector<std::string>& environment, const KeptValues& values) {
    std::erase_if(environment, [](const std::string& entry) {
        const std::string_view name = std::string_view(entry).substr(0, entry.find('='));
        return name == kTaxName || name == kMemoryName;
    });
    if (values.tax) environment.push_back(std::string(kTaxName) + "=" + std::to_string(*values.tax));
    if (values.memory) environment.push_back(std::string(kMemoryName) + "=" + *values.memory);
}

}  // namespace host
