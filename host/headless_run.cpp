#include "host/headless_run.h"

#include <unistd.h>

#include <ctime>
#include <iostream>

#include "host/font.h"
#include "host/headless.h"
#include "host/run_inputs.h"
#include "host/session.h"
#include "host/state_line.h"

extern char** environ;

namespace host {

namespace {

pc98::DateTime local_now() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    pc98::DateTime d;
    d.year = t.tm_year + 1900;
    d.month = t.tm_mon + 1;
    d.day = t.tm_mday;
    d.hour = t.tm_hour;
    d.minute = t.tm_min;
    d.second = t.tm_sec;
    return d;
}

}  // namespace

int run_headless(const Options& options, std::ostream& out, std::ostream& err) {
    // Everything that can be wrong with the input is found before the run.
    RunInputs inputs;
    if (!load_run_inputs(options, err, inputs)) return kExitUsage;

    Session session;
    pc98::Machine& m = session.machine();
    m.clock().use_virtual(local_now());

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
