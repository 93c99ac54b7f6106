#include "host/headless_run.h"

#include <unistd.h>

#include <iostream>

#include "host/font.h"
#include "host/headless.h"
#include "host/run_inputs.h"
#include "host/session.h"
#include "host/state_line.h"

extern char** environ;

namespace host {

int run_headless(const Options& options, std::ostream& out, std::ostream& err) {
    // Everything that can be wrong with the input is found before the run.
    RunInputs inputs;
    if (!load_run_inputs(options, err, inputs)) return kExitUsage;

    Session session;
    pc98::Machine& m = session.machine();
    m.clock().use_virtual(pc98::Clock::host_local_time());

    Font font(ZQ_FONT_FILE, &err);
    bool snapshot_failed = false;
    HeadlessFrontend frontend(std::move(inputs.script), [&](pc98::Machine& machine) {
        if (options.screenshot && !write_screenshot(*options.screenshot, font, machine, err)) snapshot_failed = true;
        if (options.print_state) out << state_line(calculator_state()) << std::endl;
    });

    session.prepare(executable_directory(), dos_environment(environ));
    session.put_screen_text(inputs.screen);
    m.set_frontend(&frontend);

    int status = 0;
    try {
        status = session.run_program(options.program_args);
    } catch (const RunStuck& e) {
        m.set_frontend(nullptr);
        err << "zqcalc: " << e.what() << "\n";
        return 3;
    }
    m.set_frontend(nullptr);
    frontend.finish(m);
    if (snapshot_failed && status == 0) status = 1;
    return status;
}

}  // namespace host
