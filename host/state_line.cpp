#include "host/state_line.h"

#include <cstdio>

namespace host {

namespace {

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (const char ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c >= 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

bool digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string json_number(const std::string& text) {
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
    out += whole.empty() ? "0" : whole;
    if (!fraction.empty()) out += "." + fraction;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
        const std::size_t digits_at = j;
        while (j < text.size() && digit(text[j])) exponent += text[j++];
        if (j > digits_at) out += exponent;
    }
    return out;
}

std::string state_line(const CalculatorState& s) {
    return "{\"display\": " + quoted(s.display) + ", \"entry\": " + quoted(s.entry) +
           ", \"accumulator\": " + quoted(s.accumulator) + ", \"saved\": " + quoted(s.saved) +
           ", \"memory\": " + quoted(s.memory) + ", \"tax\": " + std::to_string(s.tax) +
           ", \"operation\": " + std::to_string(s.operation) + ", \"display_mode\": " + std::to_string(s.display_mode) +
           ", \"error\": " + std::to_string(s.error) + ", \"x\": " + std::to_string(s.x) +
           ", \"y\": " + std::to_string(s.y) +
           ", \"value\": " + (s.error != 0 ? std::string("null") : json_number(s.display)) + "}";
}

}  // namespace host
