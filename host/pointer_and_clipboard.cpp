/*
 * Maps between the calculator's own tables and what a frontend handles: pixels, key codes and
 * clipboard text. Each call reads the program's data afresh and keeps nothing, so results follow
 * the window when it moves. A click goes from button_at to a button number and from there through
 * key_of_button to a key code; pasted text becomes a list of key codes.
 */
#include "host/pointer_and_clipboard.h"

#include <cstring>

#include "host/key_script.h"
#include "host/number_text.h"
#include "host/program_data.h"

namespace host {

namespace {

constexpr int kBevel = 5;  // bevel margin around a button's face
constexpr int kFaceHeight = 16;

// Face width of a button type; 0 for a type the table never holds.
int face_width(int type) {
    switch (type) {
    case 1: case 2: case 3: case 4: return 16;
    case 5: return 48;
    case 6: return 32;
    default: return 0;
    }
}

}  // namespace

// The row height is 0 or less until the window is drawn, and then no button has a face.
std::optional<ButtonFace> button_face(int i) {
    const int g = program::row_height();
    if (i < 0 || i >= kCalculatorButtons || g <= 0) return std::nullopt;
    const int width = face_width(program::button_type(i));
    if (width == 0) return std::nullopt;
    // The face's anchor, then the bevel around it; both edges belong to it.
    const int gx = 8 * (program::window_x() + program::button_column(i) - 1);
    const int gy = g * (program::window_y() + program::button_row(i));
    // The + 1 makes the far edge part of the face. A 16 wide face anchored at 96 starts at 91, is
    // 27 wide and ends at pixel 117.
    return ButtonFace{gx - kBevel, gy - kBevel, width + 2 * kBevel + 1, kFaceHeight + 2 * kBevel + 1};
}

int button_at(int x, int y) {
    for (int i = 0; i < kCalculatorButtons; ++i) {
        const auto f = button_face(i);
        // The ends are exclusive, as w and h already count the far edge. Should faces overlap, the
        // lowest number wins.
        if (f && x >= f->x && x < f->x + f->w && y >= f->y && y < f->y + f->h) return i;
    }
    return -1;
}

ScreenRect calculator_rect() {
    // The body's bevel starts at (8 lx - 6, g (ly - 1) + 2); the shadow ends
    // at (8 lx + 328, g (ly + 15)).
    constexpr int kMargin = 2;
    // Unlike button_face this must give a rectangle even before the window is drawn, hence the
    // fallback of 16.
    const int g = program::row_height() > 0 ? program::row_height() : 16;
    const int lx = program::window_x(), ly = program::window_y();
    const int left = 8 * lx - 6 - kMargin, top = g * (ly - 1) + 2 - kMargin;
    const int right = 8 * lx + 328 + kMargin, bottom = g * (ly + 15) + kMargin;
    // Both edges count. With lx and ly 1 and g 16 the rectangle is 0, 0, 339 wide and 259 high.
    return ScreenRect{left, top, right - left + 1, bottom - top + 1};
}

std::string button_label(int i) {
    if (i < 0 || i >= kCalculatorButtons) return "";
    // Trimming by bytes cannot split a Shift-JIS character, whose second byte is never a blank.
    std::string label(program::button_label(i));
    while (!label.empty() && label.back() == ' ') label.pop_back();
    return label;
}

std::optional<std::uint16_t> key_of_button(int i) {
    if (i < 0 || i >= kCalculatorButtons) return std::nullopt;
    const int code = program::button_binding(i);
    if (code <= 0 || code > 0xFFFF) return std::nullopt;  // a binding no key can match
    // A code with a high byte is already a full key code. Below that it is a bare character and
    // needs its key looked up, control characters by name.
    if (code >= 0x100) return static_cast<std::uint16_t>(code);
    switch (code) {
    case 0x0D: return key_of_name("RET");
    case 0x09: return key_of_name("TAB");
    case 0x08: return key_of_name("BS");
    case 0x1B: return key_of_name("ESC");
    default: break;
    }
    if (const auto key = key_of_character(static_cast<char>(code))) return key;
    // No key types this character, so the bare code is passed on.
    return static_cast<std::uint16_t>(code);
}

std::uint16_t key_for_calculator(std::uint16_t code) {
    constexpr int kEqualsButton = 25;
    // Only the character byte is compared, so "=" counts from whichever key it came. If the button
    // has no usable binding, the typed code goes on unchanged.
    if ((code & 0xFF) != '=') return code;
    return key_of_button(kEqualsButton).value_or(code);
}

std::string display_number() { return plain_number(program::display_text()); }

std::vector<std::uint16_t> keys_of_pasted_text(std::string_view utf8) {
    std::vector<std::uint16_t> keys;
    auto type = [&](char c) {
        if (const auto code = key_of_character(c)) keys.push_back(*code);
    };
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if ((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == '*' || c == '/' || c == '=' ||
            c == '%' || c == '~') {
            type(c);
            continue;
        }
        // Signs outside ASCII take two or three bytes; a match skips the rest of them beyond the
        // loop's own step. Other such characters fall through byte by byte and type nothing, as
        // their bytes are all 0x80 or more: "1,234 × 2" types 1234*2.
        const std::string_view rest = utf8.substr(i);
        if (rest.starts_with("\xC3\x97")) {  // ×
            type('*');
            ++i;
        } else if (rest.starts_with("\xC3\xB7")) {  // ÷
            type('/');
            ++i;
        } else if (rest.starts_with("\xE2\x88\x92")) {  // −
            type('-');
            i += 2;
        }
    }
    return keys;
}

}  // namespace host
