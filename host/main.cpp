// zqcalc's entry on the host: host options first, then the headless run or
// the window.
#include <iostream>
#include <string>
#include <vector>

#include "host/headless_run.h"
#include "host/options.h"
#include "host/window_run.h"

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

    return host::run_window(options, std::cout, std::cerr);
}
