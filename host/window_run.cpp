#include "host/window_run.h"

#include <cstdlib>
#include <iostream>

#include "host/font.h"
#include "host/headless_run.h"
#include "host/run_inputs.h"
#include "host/session.h"
#include "host/state_line.h"
#include "host/window.h"

extern char** environ;

namespace host {

namespace {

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
    RunInputs inputs;
    if (!load_run_inputs(options, err, inputs)) return kExitUsage;

    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
        explain_no_display(err, "no display is available (neither DISPLAY nor WAYLAND_DISPLAY is set).");
        return kExitUsage;
    }

    Font font(ZQ_FONT_FILE, &err);
    bool snapshot_failed = false;
    auto script_done = [&](pc98::Machine& machine) {
        if (options.screenshot && !write_screenshot(*options.screenshot, font, machine, err)) snapshot_failed = true;
    };

    std::unique_ptr<SdlVideo> video;
    std::unique_ptr<WindowFrontend> frontend;
    try {
        video = std::make_unique<SdlVideo>();
        frontend = std::make_unique<WindowFrontend>(*video, font, WindowSettings{options.scale, options.aspect},
                                                    std::move(inputs.script), script_done);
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
    session.put_screen_text(inputs.screen);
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
