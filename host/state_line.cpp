/*
 * Builds one line of JSON from a calculator's register texts and numbers. state_line sets out the
 * keys and passes each text through json_string, which walks it and asks utf8_character how many
 * bytes can be copied unchanged. Nothing is kept between calls.
 */
#include "host/state_line.h"

#include <cstdio>

#include "host/number_text.h"

namespace host {

namespace {

// The length of the well-formed UTF-8 character at the start of `s`
// (shortest form, no surrogates, at most U+10FFFF), 0 for none.
std::size_t utf8_character(std::string_view s) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    // `s` must not be empty; json_string calls this only while a byte is left.
    const unsigned char c = byte(0);
    std::size_t n = 0;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    // Narrowing the second byte is what rejects long forms and surrogates: E0 9F BF would be
    // U+07FF, which fits two bytes, and ED A0 80 would be U+D800.
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) n = 3, low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
    else if (c >= 0xF0 && c <= 0xF4) n = 4, low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
    else return 0;
    // The size is tested first, so a character cut off at the end is never read past it.
    if (s.size() < n || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < n; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    }
    return n;
}


}  // namespace

std::string json_string(std::string_view text) {
    std::string out = "\"";
    // No step here: a UTF-8 character advances by its own length, anything else by one.
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else if (const std::size_t n = c >= 0x80 ? utf8_character(text.substr(i)) : 0; n != 0) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        }
        ++i;
    }
    return out + "\"";
}

std::string state_line(const CalculatorState& s) {
    return "{\"display\": " + json_string(s.display) + ", \"entry\": " + json_string(s.entry) +
           ", \"accumulator\": " + json_string(s.accumulator) + ", \"saved\": " + json_string(s.saved) +
           ", \"memory\": " + json_string(s.memory) + ", \"tax\": " + std::to_string(s.tax) +
           ", \"operation\": " + std::to_string(s.operation) + ", \"display_mode\": " + std::to_string(s.display_mode) +
           ", \"error\": " + std::to_string(s.error) + ", \"x\": " + std::to_string(s.x) +
           ", \"y\": " + std::to_string(s.y) +
           ", \"value\": " + (s.error != 0 ? std::string("null") : json_number(s.display)) + "}";
}

}  // namespace host
