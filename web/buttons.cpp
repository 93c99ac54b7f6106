/*
 * Turns the calculator's button table and key help into JSON text. calculator_buttons collects the
 * faces and takes their labels from the caller's ButtonLabels, which saves conversions only if the
 * same object is passed each time; buttons_json then writes that list. key_help_json shares none
 * of this and asks for the help afresh on every call.
 */
#include "web/buttons.h"

#include "host/key_help.h"
#include "host/state_line.h"

namespace web {

ButtonLabels::ButtonLabels() : from_sjis_("UTF-8", "CP932") {}

// The index is not checked, so i must lie within the table. The reference points into text_, and a
// later call for the same button may change its text.
const std::string& ButtonLabels::utf8(int i) {
    const auto at = static_cast<std::size_t>(i);
    const std::string bytes = host::button_label(i);
    if (!known_[at] || bytes != bytes_[at]) {
        bytes_[at] = bytes;
        // A label that fails to convert is kept as empty text and not tried again until its bytes
        // change.
        text_[at] = from_sjis_.convert(bytes).value_or("");
        known_[at] = true;
    }
    return text_[at];
}

std::vector<Button> calculator_buttons(ButtonLabels& labels) {
    std::vector<Button> out;
    for (int i = 0; i < host::kCalculatorButtons; ++i) {
        const auto face = host::button_face(i);
        // Skipped buttons leave gaps, so a button's index can differ from its position in the
        // list.
        if (!face) continue;
        Button b;
        b.index = i;
        b.x = face->x;
        b.y = face->y;
        b.w = face->w;
        b.h = face->h;
        b.key = host::key_of_button(i).value_or(0);
        b.label = labels.utf8(i);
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
               ", \"key\": " + std::to_string(b.key) + ", \"label\": " + host::json_string(b.label) + "}";
    }
    return out + "]";
}

std::string key_help_json() {
    const host::KeyHelp help = host::key_help();
    std::string out = "{\"keys\": [";
    // A flag, not the loop position, decides the comma, since the first entries may be skipped.
    bool first = true;
    for (const auto& k : help.calculator) {
        if (k.label.empty()) continue;  // a slot the table leaves empty
        if (!first) out += ", ";
        first = false;
        out += "{\"button\": " + std::to_string(k.button) + ", \"label\": " + host::json_string(k.label) +
               ", \"keyboard\": " + host::json_string(k.keyboard) + ", \"action\": " + host::json_string(k.action) +
               ", \"formula\": " + host::json_string(k.formula) + ", \"gloss\": " + host::json_string(k.gloss) +
               ", \"reading\": " + host::json_string(k.reading) + ", \"example\": " + host::json_string(k.example) +
               ", \"name\": " + host::json_string(host::button_name(k)) +
               ", \"description\": " + host::json_string(host::key_description(k)) + "}";
    }
    out += "], \"notes\": [";
    for (std::size_t i = 0; i < help.notes.size(); ++i) out += (i ? ", " : "") + host::json_string(help.notes[i]);
    return out + "]}";
}

}  // namespace web
