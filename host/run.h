// One run of the program, the same for every frontend: the key script and the
// --screen text are checked first (a fault is ExitStatus::Usage before
// anything starts), the frontend is made (it may refuse, for example without
// a display), then the program runs on a fresh machine with the frontend
// bound; screenshot and state line are written at the snapshot (the state at
// exit for a frontend that asks for it). From the frontend's making to the
// end, SIGINT, SIGTERM and SIGHUP end the run as ESC does (host/stop_signals.h).
// The web edition runs through it too, without a PNG writer: its page saves
// pictures through the browser.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/frontend.h"
#include "host/options.h"
#include "host/run_inputs.h"
#include "host/text_out.h"

namespace host {

// The exit statuses of zqcalc besides the program's own (0 when it ends
// normally).
enum class ExitStatus : int {
    Ok = 0,
    Failed = 1,  // a screenshot or the state line not written, the window frontend not found
    Usage = 2,   // bad options or inputs, no display: nothing ran
    Stuck = 3,   // the program did not end after the final ESC and was stopped
    Signalled = 128,  // plus the signal's number: ended by SIGINT, SIGTERM or SIGHUP (as by ESC)
};

constexpr int code_of(ExitStatus s) { return static_cast<int>(s); }

// Where the program runs: drive A: (its data folder), the user's own folder
// seen over it (empty: none) and its DOS environment.
struct RunPlace {
    std::filesystem::path drive_a;
    std::vector<std::string> environment;
    std::filesystem::path user_folder;
};

// The user's own folder: $XDG_CONFIG_HOME/zqcalc/, by default
// $HOME/.config/zqcalc/ (a relative XDG_CONFIG_HOME is ignored, as the base
// directory rules say); empty when neither variable gives one.
std::filesystem::path user_folder(const char* xdg_config_home, const char* home);

// On this host: drive A: at the program's data folder (data_directory())
// through the user's folder, the host's environment with its paths as DOS
// paths.
RunPlace host_run_place();

// Makes the run's frontend; null, after its message on `err`, when it cannot
// run here (the run then ends with ExitStatus::Usage).
using MakeFrontend = std::function<std::unique_ptr<Frontend>(FrontendInputs inputs, TextOut& err)>;

// Writes the --screenshot file; false, after its message, when it cannot.
using WriteScreenshot = bool (*)(const std::string& file, Font& font, const pc98::Machine& m, TextOut& err);

// The run's exit status: ExitStatus or the program's own. Without a
// screenshot writer a --screenshot is refused (ExitStatus::Usage).
int run(const Options& options, const RunPlace& place, const MakeFrontend& make_frontend, TextOut& out,
        TextOut& err, WriteScreenshot write_screenshot = host::write_screenshot);

}  // namespace host
