// zqcalc's entry on the host: host options first, then the headless run or
// the window. The window lives in the module zqcalc_window.so beside the
// executable, loaded only here, so that headless runs stay small.
#include <dlfcn.h>

#include <iostream>
#include <string>
#include <vector>

#include "host/headless_run.h"
#include "host/options.h"
#include "host/session.h"

namespace {

int run_window(const host::Options& options) {
    const std::string module = (host::executable_directory() / "zqcalc_window.so").string();
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        std::cerr << "zqcalc: cannot load the window frontend: " << dlerror() << "\n"
                  << "Run it headless instead, for example: zqcalc --headless --keys '12+3=' --print-state\n";
        return 1;
    }
    using Entry = int (*)(const host::Options&, std::ostream&, std::ostream&);
    const auto entry = reinterpret_cast<Entry>(dlsym(handle, "zqcalc_run_window"));
    if (entry == nullptr) {
        std::cerr << "zqcalc: " << module << " is not the window frontend\n";
        return 1;
    }
    return entry(options, std::cout, std::cerr);  // the module stays loaded until exit
}

}  // namespace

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

    return run_window(options);
}
