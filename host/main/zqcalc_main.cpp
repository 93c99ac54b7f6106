// zqcalc: the headless run in this executable, which stays free of SDL2 and
// the libraries behind it; for the window it becomes zqcalc-window (found
// beside it, or in ../libexec/zqcalc/ when installed), with the same
// arguments.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/command.h"
#include "host/messages.h"
#include "host/program_files.h"
#include "host/run.h"
#include "host/text_out.h"

int main(int argc, char** argv) {
    return host::command_main(argc, argv, [argv](const host::Options&) {
        // command_main has refused a run without a trusted path to this executable.
        const auto here = host::executable_directory();
        const auto window = here ? host::window_executable(*here) : std::nullopt;
        std::string why;
        if (window && host::is_running_executable(*window)) {
            // It would become itself again, for ever.
            why = host::format(_("{1}: it is a link to zqcalc itself, not the window frontend"), {window->string()});
        } else if (window) {
            execv(window->c_str(), argv);  // returns only when it failed
            why = window->string() + ": " + host::reason(errno);
        } else {
            why = host::format(_("{1}: not found beside zqcalc or in ../libexec/zqcalc/"), {host::kWindowExecutable});
        }
        host::StdioOut standard_error(stderr);
        standard_error << "zqcalc: " << host::format(_("cannot start the window frontend {1}"), {why}) << "\n"
                       << _("Run it headless instead, for example: zqcalc --headless --keys '12+3=' --print-state") << "\n";
        return host::code_of(host::ExitStatus::Failed);
    });
}
