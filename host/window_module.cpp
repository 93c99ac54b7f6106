// The window frontend's entry when it is loaded as a module of its own
// (zqcalc_window.so beside the executable): the executable loads it only when
// a window is asked for, so that a headless run never maps SDL2 and the
// libraries it pulls in.
#include "host/window_run.h"

extern "C" int zqcalc_run_window(const host::Options& options, std::ostream& out, std::ostream& err)
{
    return host::run_window(options, out, err);
}
