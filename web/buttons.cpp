#include "web/buttons.h"

#include <cstdio>

#include "host/iconv_codec.h"
#include "host/pointer_and_clipboard.h"

namespace web {

namespace {

// A string in JSON: quotes, backslashes and control characters escaped.
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace

std::vector<Button> calculator_buttons() {
    const host::IconvCodec labels("UTF-8", "CP932");
    std::vector<Button> out;
    for (int i = 0; i < host::kCalculatorButtons; ++i) {
        const auto face = host::button_face(i);
        if (!face) continue;
        Button b;
        b.index = i;
        b.x = face->x;
        b.y = face->y;
        b.w = face->w;
        b.h = face->h;
        b.key = host::key_of_button(i).value_or(0);
        b.label = labels.convert(host::button_label(i)).value_or("");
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
