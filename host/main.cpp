// zqcalc's entry on the host: host options first, then the headless run (the
// window frontend is not part of this build yet).
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "host/headless_run.h"
#include "host/options.h"

int main(int argc, char** argv) {
    host::Options options;
    try {
        options = host::parse_options(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const host::UsageError& e) {
        std::cerr << "zqcalc: " << e.what() << "\n";
        return host::kExitUsage;
    }
    if (options.help) {
        std::cout << host::usage_text();
        return 0;
    }
    if (options.version) {
        std::cout << "zqcalc " << ZQ_VERSION << "\n";
        return 0;
    }
    if (options.headless) return host::run_headless(options, std::cout, std::cerr);

    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0')) {
        std::cerr << "zqcalc: no display is available (neither DISPLAY nor WAYLAND_DISPLAY is set).\n";
    } else {
        std::cerr << "zqcalc: the window is not available in this build.\n";
    }
    std::cerr << "Run it headless instead, with keys from a script, for example:\n"
                 "  zqcalc --headless --keys '12+3=' --print-state\n"
                 "  zqcalc --headless --keys '2*3=' --screenshot screen.png\n";
    return host::kExitUsage;
}
