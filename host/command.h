// The command line shared by zqcalc's executables: host options first, then
// --help, --version, the headless run, or the window (which the launcher
// starts as an executable of its own and the window executable runs itself).
#pragma once

#include <functional>

#include "host/options.h"
#include "host/run.h"

namespace host {

using StartWindow = std::function<int(const Options& options)>;

// The executable's exit status. An executable without a screenshot writer
// hands a headless run that writes a picture to start_window too, before
// anything runs: the window executable runs it headless.
int command_main(int argc, char** argv, const StartWindow& start_window, WriteScreenshot write_screenshot);

}  // namespace host
