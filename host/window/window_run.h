// The window frontend for the run sequence. Without a display the maker says
// how to use the headless mode instead and gives none (exit status 2).
// --print-state prints the state line at exit; --screenshot is written when
// the key script is used up.
#pragma once

#include <memory>

#include "host/options.h"
#include "host/run.h"

namespace host {

std::unique_ptr<Frontend> make_window_frontend(const Options& options, FrontendInputs inputs, TextOut& err);

// The whole run in a window.
int run_window(const Options& options);

// The advice given when no window can be opened.
void explain_no_display(TextOut& err, const char* reason);

}  // namespace host
