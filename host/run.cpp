#include "host/run.h"
#include "host/messages.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/font.h"
#include "host/frontend_core.h"
#include "host/host_to_dos.h"
#include "host/kept_values.h"
#include "host/output_sink.h"
#include "host/program_files.h"
#include "host/run_inputs.h"
#include "host/session.h"
#include "host/state_line.h"
#include "host/stop_signals.h"

extern char** environ;

namespace host {

namespace {

// The state line, written and flushed; false, after a message, when either
// failed (a full disk, a closed pipe).
bool write_state_line(TextOut& out, TextOut& err) {
    out << state_line(calculator_state()) << '\n';
    out.flush();
    if (out) return true;
    err << "zqcalc: " << format(_("cannot write the state line: {1}"), {reason(out.error())}) << "\n";
    return false;
}

// Hands every idle call to the run's frontend until a stop signal is caught,
// then has the machine type ESC the way the user would. The key taken last
// goes on the tape first, whatever comes.
class StoppedBySignal : public pc98::Host {
public:
    StoppedBySignal(Frontend& frontend, const StopSignals& signals) : frontend_(frontend), signals_(signals) {}
    void idle(pc98::Machine& m, pc98::Micros deadline) override {
        if (FrontendCore* core = frontend_.core()) core->key_wait(m);
        if (signals_.caught() != 0) {
            m.request_stop();
            return;
        }
        frontend_.idle(m, deadline);
    }

private:
    Frontend& frontend_;
    const StopSignals& signals_;
};

}  // namespace

std::filesystem::path user_folder(const char* xdg_config_home, const char* home) {
    if (xdg_config_home != nullptr && xdg_config_home[0] == '/') return std::filesystem::path(xdg_config_home) / "zqcalc";
    if (home != nullptr && home[0] == '/') return std::filesystem::path(home) / ".config" / "zqcalc";
    return {};
}

RunPlace host_run_place() {
    RunPlace place{data_directory(), dos_environment(environ),
                   user_folder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"))};
    give_kept_values(place.environment, {});  // only the window and the page give them
    return place;
}

int run(const Options& options, const RunPlace& place, const MakeFrontend& make_frontend, TextOut& out, TextOut& err,
        WriteScreenshot write_screenshot) {
    // Everything that can be wrong with the input is found before the run.
    if (options.screenshot && write_screenshot == nullptr) {
        err << "zqcalc: " << _("this edition writes no screenshots") << "\n";
        return code_of(ExitStatus::Usage);
    }
    RunInputs inputs;
    if (!load_run_inputs(options, err, inputs)) return code_of(ExitStatus::Usage);

    // From here a stop signal ends the run as ESC does (installed before the
    // window's libraries look for handlers of their own).
    const StopSignals signals;

    // The tape's file is made before the run, so that a bad name stops it,
    // and within the stop signals, so that neither a FIFO waiting for its
    // reader nor the last write can hold up or kill the run.
    OutputFile tape_file;
    if (options.tape && !tape_file.open(*options.tape, N_("the tape"), out, err)) {
        if (signals.caught() != 0) return code_of(ExitStatus::Signalled) + signals.caught();
        return code_of(ExitStatus::Usage);
    }
    TextOut* tape = tape_file.output();
    Font font(place.drive_a / ZQ_FONT_FILE, &err);  // the data folder the run already found
    bool snapshot_failed = false;
    bool state_at_snapshot = options.print_state;
    const Snapshot snapshot = [&](pc98::Machine& machine) {
        if (options.screenshot && !write_screenshot(*options.screenshot, font, machine, err)) snapshot_failed = true;
        if (state_at_snapshot && !write_state_line(out, err)) snapshot_failed = true;
    };
    const std::unique_ptr<Frontend> frontend =
        make_frontend(FrontendInputs{std::move(inputs.script), snapshot, font, tape, signals.notice_fd()}, err);
    if (!frontend) return code_of(ExitStatus::Usage);
    const bool state_at_exit = options.print_state && frontend->state_at_exit();
    if (state_at_exit) state_at_snapshot = false;

    Session session(err);
    pc98::Machine& m = session.machine();
    frontend->start(m);
    session.prepare(place.drive_a, place.environment, place.user_folder);
    session.put_screen_text(inputs.screen);
    int status = 0;
    {
        StoppedBySignal stoppable(*frontend, signals);
        const BoundFrontend bound(m, stoppable);
        status = session.run_program(options.program_args);
    }
    frontend->finish(m);

    if (state_at_exit && !write_state_line(out, err)) snapshot_failed = true;
    if (!tape_file.close(err)) snapshot_failed = true;
    if (signals.caught() != 0) return code_of(ExitStatus::Signalled) + signals.caught();
    if (frontend->stopped_stuck()) {
        err << "zqcalc: " << _("the program did not end after ESC") << "\n";
        return code_of(ExitStatus::Stuck);
    }
    if (snapshot_failed && status == 0) status = code_of(ExitStatus::Failed);
    return status;
}

}  // namespace host
