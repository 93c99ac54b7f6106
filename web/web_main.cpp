// The WebAssembly program's entry points, called by the page's module. The
// page owns one edition for its whole life: it is the one object these
// calls share. Text crosses as UTF-8 strings that stay valid until the next
// call of the same kind. Each is named zqweb_ (the device layer's routines
// are zq_).
#include <emscripten.h>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/headless.h"
#include "host/definition_check.h"
#include "host/kept_values.h"
#include "host/key_script.h"
#include "host/messages.h"
#include "host/pointer_and_clipboard.h"
#include "host/run.h"
#include "host/state_line.h"
#include "host/text_out.h"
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

// Where the page finds what it writes: drive A:, and the layout of
// PageInput and its events (web/page.h), field by field, as the compiler
// laid them out.
std::string layout_json() {
    using web::PageEvent;
    using web::PageInput;
    std::string json = "{\"drive_a\": \"" + std::string(web::Edition::kDriveA) + "\", \"key\": " +
                       std::to_string(PageEvent::kKey) + ", \"press\": " + std::to_string(PageEvent::kPress) +
                       ", \"input\": {";
    const auto field = [&](const char* name, std::size_t at) {
        if (json.back() != '{') json += ", ";
        json += "\"" + std::string(name) + "\": " + std::to_string(at);
    };
    field("now", offsetof(PageInput, now_ms));
    field("count", offsetof(PageInput, count));
    field("events", offsetof(PageInput, events));
    field("size", sizeof(PageEvent));
    field("most", PageInput::kEvents);
    field("kind", offsetof(PageEvent, kind));
    field("code", offsetof(PageEvent, code));
    field("shift", offsetof(PageEvent, shift));
    field("caps", offsetof(PageEvent, caps));
    field("alt", offsetof(PageEvent, alt));
    field("ctrl", offsetof(PageEvent, ctrl));
    field("repeat", offsetof(PageEvent, repeat));
    field("taken", offsetof(PageEvent, taken));
    field("place", offsetof(PageEvent, place));
    field("typed", offsetof(PageEvent, typed));
    field("text", sizeof(PageEvent::place));
    return json + "}}";
}

}  // namespace

extern "C" {

// The page's map of the program's memory and files (layout_json).
EMSCRIPTEN_KEEPALIVE const char* zqweb_layout() {
    Program& p = program();
    p.text = layout_json();
    return p.text.c_str();
}

// One run of the program with its arguments (one a line); the page hears of
// its end through its page object.
EMSCRIPTEN_KEEPALIVE int zqweb_run(const char* args, const char* kept) {
    Program& p = program();
    const int status = p.edition.run(lines_of(args), host::parse_kept_values(kept).values);
    p.page.ended(status);
    return status;
}

// What is wrong with the rate and memory the page kept ("" when nothing, or
// when it can be used), in the page's language; and what the program leaves
// now, to keep for its next run.
EMSCRIPTEN_KEEPALIVE const char* zqweb_kept_problem(const char* kept) {
    Program& p = program();
    const std::string problem = host::parse_kept_values(kept).problem;
    p.text = problem.empty() ? "" : host::tr(problem.c_str());
    return p.text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* zqweb_kept() {
    Program& p = program();
    p.text = host::kept_values_text(host::calculator_kept_values());
    return p.text.c_str();
}

// What the definition file at `path` (written there by the page, loaded as
// `name`) gives each key, as the running calculator read it: the report of
// zqcalc --check-def, in the page's language.
EMSCRIPTEN_KEEPALIVE const char* zqweb_definition_report(const char* path, const char* name) {
    Program& p = program();
    const auto slurp = [](const char* file) {
        std::string bytes;
        if (std::FILE* f = std::fopen(file, "rb")) {
            char buf[4096];
            for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
            std::fclose(f);
        }
        return bytes;
    };
    p.text = host::definition_report(name, slurp(path), slurp("/shipped/zqcalc.def")).text;
    return p.text.c_str();
}

EMSCRIPTEN_KEEPALIVE void zqweb_stop() { program().edition.stop(); }

// A key script of `size` bytes typed after what is still to be typed: "" when it was taken
// (with no run to type into, it is dropped), else what is wrong with it
// (then nothing of it is typed).
EMSCRIPTEN_KEEPALIVE const char* zqweb_type(const char* script, int size) {
    Program& p = program();
    try {
        const auto steps = host::queue_key_script(std::string_view(script, static_cast<std::size_t>(size)));
        if (web::WebFrontend* f = p.edition.frontend()) f->type(steps);
        p.text.clear();
    } catch (const host::ScriptError& e) {
        p.text = e.what();
    }
    return p.text.c_str();
}

// Where the page writes its events and clock (web/page.h): the same place
// for the page's whole life.
EMSCRIPTEN_KEEPALIVE web::PageInput* zqweb_input() { return &program().edition.input(); }

// Takes the events the page has written, when the program is not asleep to
// take them itself as it wakes.
EMSCRIPTEN_KEEPALIVE void zqweb_take_input() {
    Program& p = program();
    if (web::WebFrontend* f = p.edition.frontend()) {
        f->take_input();
    } else {
        p.edition.input().count = 0;
    }
}

// The keys a pasted text types (its digits, point and operators), typed after
// the keys on the page; the number the text holds (more than the paste limit:
// only that many are typed).
EMSCRIPTEN_KEEPALIVE int zqweb_paste(const char* utf8) {
    web::WebFrontend* f = program().edition.frontend();
    return static_cast<int>(f != nullptr ? f->paste(utf8) : host::keys_of_pasted_text(utf8).size());
}

// The keys typed in the run so far, as a key script (for a link).
EMSCRIPTEN_KEEPALIVE const char* zqweb_record() { return program().edition.record().c_str(); }

EMSCRIPTEN_KEEPALIVE const char* zqweb_state() {
    Program& p = program();
    p.text = host::state_line(host::calculator_state());
    return p.text.c_str();
}

// The number on the display as a plain number (what a copy gives).
EMSCRIPTEN_KEEPALIVE const char* zqweb_display() {
    Program& p = program();
    p.text = host::display_number();
    return p.text.c_str();
}

// For the benchmark: a whole headless run of a key script on a machine of
// its own (virtual time, no picture) through the run sequence, as the native
// --headless run makes it; the milliseconds it took. The page's own run is
// left as it is.
EMSCRIPTEN_KEEPALIVE double zqweb_bench_run(const char* script) {
    const double start = emscripten_get_now();
    host::Options options;
    options.headless = true;
    options.keys = script;
    host::StdioOut out(stdout), err(stderr);
    host::run(options, host::RunPlace{web::Edition::kDriveA, {}}, host::make_headless_frontend, out, err, nullptr);
    return emscripten_get_now() - start;
}

// The page has written the whole character generator image where the font
// reads it (it started with the first picture's glyphs only).
EMSCRIPTEN_KEEPALIVE void zqweb_glyphs_complete() {
    if (web::WebFrontend* f = program().edition.frontend()) f->glyphs_complete();
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* zqweb_picture() { return program().edition.picture().data(); }

}  // extern "C"
