// The page's calls for what it shows beside the screen: the help of the
// running calculator's keys, the place of the calculator's window (the
// calculator view follows it), and the check of a key script before any of
// it is typed. Text crosses as UTF-8 that stays valid until the next call.
#include <emscripten.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "host/key_script.h"
#include "host/messages.h"
#include "host/pointer_and_clipboard.h"
#include "web/buttons.h"

namespace {

std::string& text() {
    static std::string t;
    return t;
}

}  // namespace

extern "C" {

// {"keys": [...], "notes": [...]} (web/buttons.h)
EMSCRIPTEN_KEEPALIVE const char* zqweb_key_help() {
    text() = web::key_help_json();
    return text().c_str();
}

// The language of the program's words: "ja" reads its catalog, which the
// site's build put beside the program; any other gives English.
EMSCRIPTEN_KEEPALIVE void zqweb_set_language(const char* language) {
    host::MessageCatalog catalog;
    if (std::string(language) == "ja") {
        std::string bytes;
        if (std::FILE* f = std::fopen("/locale/ja.mo", "rb")) {
            char buf[4096];
            for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
            std::fclose(f);
        }
        catalog.read(bytes);
    }
    host::use_catalog(std::move(catalog));
}

// The calculator's window: x, y, width and height in machine pixels, in the
// four ints at `out`.
EMSCRIPTEN_KEEPALIVE void zqweb_calculator_rect(int* out) {
    const host::ScreenRect r = host::calculator_rect();
    out[0] = r.x;
    out[1] = r.y;
    out[2] = r.w;
    out[3] = r.h;
}

// "" for a key script of `size` bytes that can be typed, else what is wrong with it.
EMSCRIPTEN_KEEPALIVE const char* zqweb_script_fault(const char* script, int size) {
    try {
        host::parse_key_script(std::string_view(script, static_cast<std::size_t>(size)));
        text().clear();
    } catch (const host::ScriptError& e) {
        text() = e.what();
    }
    return text().c_str();
}

}  // extern "C"
