// A whole headless run from parsed options: the key script and the --screen
// text are checked first (a fault is exit status 2 before the program
// starts), then the program runs; screenshot and state line are written at
// the snapshot.
#pragma once

#include <iosfwd>

#include "host/options.h"
#include "host/run_inputs.h"

namespace host {

int run_headless(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace host
