#include "host/window/window_run.h"
#include "host/messages.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/output_sink.h"
#include "host/window/window.h"
#include "host/window/window_state.h"

namespace host {

namespace {

bool set(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
}

}  // namespace

void explain_no_display(TextOut& err, const char* reason) {
    err << "zqcalc: " << reason << "\n" << _("Run it headless instead, with keys from a script, for example:") << "\n"
        << "  zqcalc --headless --keys '12+3=' --print-state\n"
           "  zqcalc --headless --keys '2*3=' --screenshot screen.png\n";
}

std::unique_ptr<Frontend> make_window_frontend(const Options& options, FrontendInputs inputs, TextOut& err) {
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
        explain_no_display(err, _("no display is available (neither DISPLAY nor WAYLAND_DISPLAY is set)."));
        return nullptr;
    }
    try {
        WindowSettings settings;
        settings.scale = options.scale;
        settings.aspect = options.aspect;
        settings.compact = options.compact;
        settings.state_file = window_state_file();
        if (const auto folder = window_state_folder(); !folder.empty()) {
            settings.tape_file = folder / "tape";
            settings.slot_file = folder / "windows";
        }
        settings.messages = &err;
        return std::make_unique<WindowFrontend>(std::move(inputs), std::move(settings));
    } catch (const WindowUnavailable& e) {
        const std::string reason = format(_("cannot open a window ({1})."), {e.what()});
        explain_no_display(err, reason.c_str());
        return nullptr;
    }
}

int run_window(const Options& options) {
    const auto make = [&options](FrontendInputs inputs, TextOut& err) {
        return make_window_frontend(options, std::move(inputs), err);
    };
    StandardOutput out;  // the state line and a tape on "-" checked, as in a headless run
    StdioOut err(stderr);
    // The rate and the memory stay from one run to the next, as on a desk
    // calculator; a run that never started the program keeps none.
    RunPlace place = host_run_place();
    const auto values = kept_values_file();
    give_kept_values(place.environment, load_kept_values(values, &err));
    const int status = run(options, place, make, out, err);
    if (status != code_of(ExitStatus::Usage)) save_kept_values(values, calculator_kept_values(), &err);
    return status;
}

}  // namespace host
