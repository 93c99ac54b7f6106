// The command line shared by zqcalc's executables: host options first, then
// --help, --version, the headless run, or the window (which the launcher
// starts as an executable of its own and the window executable runs itself).
#pragma once

#include <functional>

#include "host/options.h"

namespace host {

using StartWindow = std::function<int(const Options& options)>;

// The executable's exit status.
int command_main(int argc, char** argv, const StartWindow& start_window);

}  // namespace host
