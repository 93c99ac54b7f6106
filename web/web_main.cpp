// The WebAssembly program's entry points, called by the page's module. The
// page owns one edition for its whole life: it is the one object these
// calls share. Text crosses as UTF-8 strings that stay valid until the next
// call of the same kind.
#include <emscripten.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "host/headless.h"
#include "host/key_script.h"
#include "host/key_table.h"
#include "host/pointer_and_clipboard.h"
#include "host/run.h"
#include "host/state_line.h"
#include "web/buttons.h"
#include "web/edition.h"
#include "web/js_page.h"

namespace {

struct Program {
    web::JsPage page;
    web::Edition edition{page};
    std::string text;
};

Program& program() {
    static Program p;
    return p;
}

std::vector<std::string> lines_of(const char* text) {
    std::vector<std::string> out;
    std::string line;
    for (const char* c = text; *c != 0; ++c) {
        if (*c == '\n') {
            out.push_back(line);
            line.clear();
        } else {
            line += *c;
        }
    }
    if (!line.empty()) out.push_back(line);
    return out;
}

host::KeyModifiers modifiers_of(int bits) {
    host::KeyModifiers m;
    m.shift = (bits & pc98::shift::kShift) != 0;
    m.caps = (bits & pc98::shift::kCaps) != 0;
    m.kana = (bits & pc98::shift::kKana) != 0;
    m.grph = (bits & pc98::shift::kGrph) != 0;
    m.ctrl = (bits & pc98::shift::kCtrl) != 0;
    return m;
}

// A key code in key-script notation: its character, {NAME} or {CODE XXXX}.
std::string script_of(int code) {
    static constexpr const char* kNames[] = {"ESC", "RET", "TAB", "BS", "UP", "DOWN", "LEFT", "RIGHT",
                                             "ROLLUP", "ROLLDOWN", "INS", "DEL", "HOME", "HELP", "F1", "F2",
                                             "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "LBRACE", "RBRACE"};
    for (const char* name : kNames) {
        if (host::key_of_name(name) == code) return std::string("{") + name + "}";
    }
    for (char c = 0x20; c < 0x7F; ++c) {
        if (c != '{' && c != '}' && host::key_of_character(c) == code) return std::string(1, c);
    }
    char hex[16];
    std::snprintf(hex, sizeof hex, "{CODE %04X}", static_cast<unsigned>(code & 0xFFFF));
    return hex;
}

}  // namespace

extern "C" {

// One run of the program with its arguments (one a line); the page hears of
// its end through its page object.
EMSCRIPTEN_KEEPALIVE int zq_run(const char* args) {
    Program& p = program();
    const int status = p.edition.run(lines_of(args));
    p.page.ended(status);
    return status;
}

EMSCRIPTEN_KEEPALIVE void zq_stop() { program().edition.stop(); }

// A key script typed after what is still to be typed: "" when it was taken
// (with no run to type into, it is dropped), else what is wrong with it
// (then nothing of it is typed).
EMSCRIPTEN_KEEPALIVE const char* zq_type(const char* script) {
    Program& p = program();
    try {
        const auto steps = host::parse_key_script(script);
        if (web::WebFrontend* f = p.edition.frontend()) f->type(steps);
        p.text.clear();
    } catch (const host::ScriptError& e) {
        p.text = e.what();
    }
    return p.text.c_str();
}

// The key code a host key press types (place and key as the browser names
// them, modifiers as BIOS shift bits), or 0 when it types none.
EMSCRIPTEN_KEEPALIVE int zq_key_of(const char* place, const char* key, int shift_bits) {
    return host::host_key(host::place_of_name(place), key, modifiers_of(shift_bits)).code.value_or(0);
}

EMSCRIPTEN_KEEPALIVE void zq_key(int code, int shift_bits, int repeat) {
    if (web::WebFrontend* f = program().edition.frontend()) {
        f->key(static_cast<std::uint16_t>(code), static_cast<std::uint8_t>(shift_bits), repeat != 0);
    }
}

// A key code in key-script notation.
EMSCRIPTEN_KEEPALIVE const char* zq_script_of(int code) {
    Program& p = program();
    p.text = script_of(code);
    return p.text.c_str();
}

// The keys a pasted text types (its digits, point and operators), as a key
// script; "" when it types none.
EMSCRIPTEN_KEEPALIVE const char* zq_pasted_script(const char* utf8) {
    Program& p = program();
    p.text.clear();
    for (const std::uint16_t code : host::keys_of_pasted_text(utf8)) p.text += script_of(code);
    return p.text.c_str();
}

EMSCRIPTEN_KEEPALIVE int zq_nothing_to_type() {
    const web::WebFrontend* f = program().edition.frontend();
    return f == nullptr || f->nothing_to_type() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* zq_state() {
    Program& p = program();
    p.text = host::state_line(host::calculator_state());
    return p.text.c_str();
}

// The number on the display as a plain number (what a copy gives).
EMSCRIPTEN_KEEPALIVE const char* zq_display() {
    Program& p = program();
    p.text = host::display_number();
    return p.text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* zq_buttons() {
    Program& p = program();
    p.text = p.edition.running() ? web::buttons_json(web::calculator_buttons()) : "[]";
    return p.text.c_str();
}

// For the benchmark: a whole headless run of a key script on a machine of
// its own (virtual time, no picture) through the run sequence, as the native
// --headless run makes it; the milliseconds it took. The page's own run is
// left as it is.
EMSCRIPTEN_KEEPALIVE double zq_bench_run(const char* script) {
    const double start = emscripten_get_now();
    host::Options options;
    options.headless = true;
    options.keys = script;
    host::run(options, host::RunPlace{web::Edition::kDriveA, {}}, host::make_headless_frontend, std::cout,
              std::cerr, nullptr);
    return emscripten_get_now() - start;
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* zq_picture() { return program().edition.picture().data(); }

}  // extern "C"
