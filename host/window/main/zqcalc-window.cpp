// zqcalc-window: the window frontend as an executable of its own, which the
// zqcalc launcher becomes when no --headless is given, so that only a window
// run maps SDL2 and the libraries behind it. Given --headless it runs
// headless as zqcalc does.
#include "host/command.h"
#include "host/window/window_run.h"

int main(int argc, char** argv) { return host::command_main(argc, argv, host::run_window); }
