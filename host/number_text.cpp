/*
 * Rewrites a register's text into its output forms by editing characters, with no conversion to a
 * floating value, so no digit is rounded. The clipboard form strips its separators and then goes
 * through the tape form. The JSON form scans the text by itself and rebuilds it from sign, whole
 * part, fraction and exponent.
 */
#include "host/number_text.h"

namespace host {

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string tape_number(std::string_view reg) {
    if (reg.empty()) return {};  // a line of its mark alone
    std::string n(reg);
    // Only a sole point at the very end goes: "1e+20." becomes "1e+20", "1.5" stays. A lone "." is
    // left empty here and becomes "0" on the next line.
    if (!n.empty() && n.back() == '.' && n.find('.') == n.size() - 1) n.pop_back();
    if (n.find_first_of("0123456789") == std::string::npos) n = "0";
    return n;
}

std::string plain_number(std::string_view text) {
    std::string kept;
    for (const char c : text) {
        if (c != ' ' && c != ',' && c != '\'') kept += c;
    }
    // Blanks and marks alone give "0" here, because tape_number would hand an empty text back
    // empty.
    return kept.empty() ? "0" : tape_number(kept);
}

std::string json_number(std::string_view text) {
    std::size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos) return "0";
    std::string out;
    if (text[i] == '+' || text[i] == '-') {
        if (text[i] == '-') out += '-';
        ++i;
    }
    std::string whole, fraction;
    while (i < text.size() && digit(text[i])) whole += text[i++];
    if (i < text.size() && text[i] == '.') {
        std::size_t j = i + 1;
        while (j < text.size() && digit(text[j])) fraction += text[j++];
        if (!whole.empty() || !fraction.empty()) i = j;
    }
    if (whole.empty() && fraction.empty()) return "0";
    // No leading zeros in JSON.
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.empty() ? 0 : whole.size() - 1));
    // The erase spares the last digit, so "007" is "7" and "000" is "0". JSON wants a digit before
    // the point, hence the 0 for ".5".
    out += whole.empty() ? "0" : whole;
    if (!fraction.empty()) out += "." + fraction;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
        // The exponent is kept only if a digit follows: "5e+" gives "5".
        const std::size_t digits_at = j;
        while (j < text.size() && digit(text[j])) exponent += text[j++];
        if (j > digits_at) out += exponent;
    }
    return out;
}

}  // namespace host
