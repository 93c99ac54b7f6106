// A whole run in the window from parsed options: the key script and the
// --screen text are checked first (a fault is exit status 2 before the
// program starts), then the window opens and the program runs in real time.
// Without a display the run says how to use the headless mode instead and
// ends with exit status 2. --print-state prints the state line at exit;
// --screenshot is written when the key script is used up.
#pragma once

#include <iosfwd>

#include "host/options.h"

namespace host {

int run_window(const Options& options, std::ostream& out, std::ostream& err);

// The advice given when no window can be opened.
void explain_no_display(std::ostream& err, const char* reason);

}  // namespace host
