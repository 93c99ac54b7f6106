#include "web/buttons.h"

#include <cstring>

#include "calculator/zqcal.h"
#include "frame/zqa.h"
#include "host/key_script.h"

namespace web {

namespace {

constexpr int kBevel = 5;  // bevel margin around a button's face
constexpr int kFaceHeight = 16;
constexpr int kButtons = 37;

// Face width of a button type; 0 for a type the table never holds.
int face_width(int type) {
    switch (type) {
    case 1: case 2: case 3: case 4: return 16;
    case 5: return 48;
    case 6: return 32;
    default: return 0;
    }
}

// The key code of a binding: the table's code, a character code given with
// its key's scan code; 0 when no key presses it.
std::uint16_t key_of_binding(int code) {
    if (code <= 0 || code > 0xFFFF) return 0;
    if (code >= 0x100) return static_cast<std::uint16_t>(code);
    const char* named = code == 0x0D ? "RET" : code == 0x09 ? "TAB" : code == 0x08 ? "BS" : code == 0x1B ? "ESC" : nullptr;
    if (named != nullptr) return *host::key_of_name(named);
    if (const auto key = host::key_of_character(static_cast<char>(code))) return *key;
    return static_cast<std::uint16_t>(code);
}

std::string printable(const char* text, std::size_t size) {
    std::string out;
    for (std::size_t i = 0; i < size && text[i] != 0; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) out += static_cast<char>(c);
    }
    return out;
}

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::vector<Button> calculator_buttons() {
    std::vector<Button> out;
    if (ZQd_gy_line <= 0) return out;
    for (int i = 0; i < kButtons; ++i) {
        const int width = face_width(ZQct[i]);
        if (width == 0) continue;
        Button b;
        b.index = i;
        b.x = 8 * (lx + ZQcx[i] - 1) - kBevel;
        b.y = ZQd_gy_line * (ly + ZQcy[i]) - kBevel;
        b.w = width + 2 * kBevel + 1;
        b.h = kFaceHeight + 2 * kBevel + 1;
        b.key = key_of_binding(ZQck[i]);
        b.label = i < 27 ? printable(ZQch[i], sizeof ZQch[i]) : printable(ZQcf[i - 27], sizeof ZQcf[i - 27]);
        out.push_back(b);
    }
    return out;
}

std::string buttons_json(const std::vector<Button>& buttons) {
    std::string out = "[";
    for (const auto& b : buttons) {
        if (out.size() > 1) out += ", ";
        out += "{\"index\": " + std::to_string(b.index) + ", \"x\": " + std::to_string(b.x) + ", \"y\": " +
               std::to_string(b.y) + ", \"w\": " + std::to_string(b.w) + ", \"h\": " + std::to_string(b.h) +
               ", \"key\": " + std::to_string(b.key) + ", \"label\": " + quoted(b.label) + "}";
    }
    return out + "]";
}

}  // namespace web
