#include "host/window_run.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>

#include "host/composer.h"
#include "host/font.h"
#include "host/headless_run.h"
#include "host/png_writer.h"
#include "host/session.h"
#include "host/state_line.h"
#include "host/window.h"

extern char** environ;

namespace host {

namespace {

bool read_file(const std::string& name, std::string& text) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool set(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
}

}  // namespace

void explain_no_display(std::ostream& err, const char* reason) {
    err << "zqcalc: " << reason << "\n"
        << "Run it headless instead, with keys from a script, for example:\n"
           "  zqcalc --headless --keys '12+3=' --print-state\n"
           "  zqcalc --headless --keys '2*3=' --screenshot screen.png\n";
}

int run_window(const Options& options, std::ostream& out, std::ostream& err) {
    // Everything that can be wrong with the input is found before the run.
    std::vector<ScriptStep> script;
    try {
        if (options.keys) {
            script = parse_key_script(*options.keys);
        } else if (options.keys_file) {
            std::string text;
            if (!read_file(*options.keys_file, text)) {
                err << "zqcalc: cannot read the key script " << *options.keys_file << "\n";
                return kExitUsage;
            }
            script = parse_key_script(text, true);
        }
    } catch (const ScriptError& e) {
        err << "zqcalc: " << e.what() << "\n";
        return kExitUsage;
    }
    std::vector<std::string> screen;
    if (options.screen) {
        std::string text;
        if (!read_file(*options.screen, text)) {
            err << "zqcalc: cannot read the screen text " << *options.screen << "\n";
            return kExitUsage;
        }
        try {
            screen = screen_lines(text);
        } catch (const ScreenTextError& e) {
            err << "zqcalc: " << *options.screen << ", " << e.what() << "\n";
            return kExitUsage;
        }
    }

    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
        explain_no_display(err, "no display is available (neither DISPLAY nor WAYLAND_DISPLAY is set).");
        return kExitUsage;
    }

    Font font(ZQ_FONT_FILE, &err);
    bool snapshot_failed = false;
    auto script_done = [&](pc98::Machine& machine) {
        if (!options.screenshot) return;
        Composer composer(font);
        try {
            write_png(*options.screenshot, composer.compose(screen_state(machine.video())));
        } catch (const std::exception& e) {
            err << "zqcalc: " << e.what() << "\n";
            snapshot_failed = true;
        }
    };

    std::unique_ptr<SdlVideo> video;
    std::unique_ptr<WindowFrontend> frontend;
    try {
        video = std::make_unique<SdlVideo>();
        frontend = std::make_unique<WindowFrontend>(*video, font, WindowSettings{options.scale, options.aspect},
                                                    std::move(script), script_done);
    } catch (const WindowUnavailable& e) {
        frontend.reset();
        video.reset();
        const std::string reason = std::string("cannot open a window (") + e.what() + ").";
        explain_no_display(err, reason.c_str());
        return kExitUsage;
    }

    Session session;
    pc98::Machine& m = session.machine();
    m.clock().use_real();
    session.prepare(executable_directory(), dos_environment(environ));
    session.put_screen_text(screen);
    m.set_idle_slice(WindowFrontend::kIdleSlice);
    m.set_frontend(frontend.get());
    int status = session.run_program(options.program_args);
    m.set_frontend(nullptr);
    frontend->finish(m);
    if (options.print_state) out << state_line(calculator_state()) << std::endl;
    if (snapshot_failed && status == 0) status = 1;
    return status;
}

}  // namespace host
