#include "host/run.h"

#include <ostream>

#include "host/font.h"
#include "host/host_to_dos.h"
#include "host/program_files.h"
#include "host/run_inputs.h"
#include "host/session.h"
#include "host/state_line.h"

extern char** environ;

namespace host {

RunPlace host_run_place() { return RunPlace{executable_directory(), dos_environment(environ)}; }

int run(const Options& options, const RunPlace& place, const MakeFrontend& make_frontend, std::ostream& out,
        std::ostream& err, WriteScreenshot write_screenshot) {
    // Everything that can be wrong with the input is found before the run.
    if (options.screenshot && write_screenshot == nullptr) {
        err << "zqcalc: this edition writes no screenshots\n";
        return code_of(ExitStatus::Usage);
    }
    RunInputs inputs;
    if (!load_run_inputs(options, err, inputs)) return code_of(ExitStatus::Usage);

    Font font(ZQ_FONT_FILE, &err);
    bool snapshot_failed = false;
    bool state_at_snapshot = options.print_state;
    const Snapshot snapshot = [&](pc98::Machine& machine) {
        if (options.screenshot && !write_screenshot(*options.screenshot, font, machine, err)) snapshot_failed = true;
        if (state_at_snapshot) out << state_line(calculator_state()) << std::endl;
    };
    const std::unique_ptr<Frontend> frontend =
        make_frontend(FrontendInputs{std::move(inputs.script), snapshot, font}, err);
    if (!frontend) return code_of(ExitStatus::Usage);
    const bool state_at_exit = options.print_state && frontend->state_at_exit();
    if (state_at_exit) state_at_snapshot = false;

    Session session;
    pc98::Machine& m = session.machine();
    frontend->start(m);
    session.prepare(place.drive_a, place.environment);
    session.put_screen_text(inputs.screen);
    int status = 0;
    {
        const BoundFrontend bound(m, *frontend);
        status = session.run_program(options.program_args);
    }
    frontend->finish(m);

    if (state_at_exit) out << state_line(calculator_state()) << std::endl;
    if (frontend->stopped_stuck()) {
        err << "zqcalc: the program did not end after ESC\n";
        return code_of(ExitStatus::Stuck);
    }
    if (snapshot_failed && status == 0) status = code_of(ExitStatus::Failed);
    return status;
}

}  // namespace host
