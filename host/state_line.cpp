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

}  // namespace

std::string state_line(const CalculatorState& s) {
    return "{\"display\": " + quoted(s.display) + ", \"entry\": " + quoted(s.entry) +
           ", \"accumulator\": " + quoted(s.accumulator) + ", \"saved\": " + quoted(s.saved) +
           ", \"memory\": " + quoted(s.memory) + ", \"tax\": " + std::to_string(s.tax) +
           ", \"operation\": " + std::to_string(s.operation) + ", \"display_mode\": " + std::to_string(s.display_mode) +
           ", \"error\": " + std::to_string(s.error) + ", \"x\": " + std::to_string(s.x) +
           ", \"y\": " + std::to_string(s.y) + "}";
}

}  // namespace host
