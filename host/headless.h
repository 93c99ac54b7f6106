// The headless frontend: keys come from the key script, one per idle poll
// (the program drops type-ahead after each key), and time is virtual: a
// {WAIT} passes from one deadline of the program's key wait to the next (the
// saver's, the clock display's next second), so any wait costs a few polls. When the script is used up, the
// first idle takes the snapshot (screenshot and state) and types ESC; a
// script that ends the run itself has its snapshot taken by finish(). A
// program that has not ended within the grace after that ESC is stopped:
// every wait for a key from then on is answered with ESC. Given a tape, each
// key of the script goes on it: the registers before it is handed over, and
// after it at the next wait, when the program has taken it.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <vector>

#include "host/frontend.h"
#include "host/state_line.h"
#include "host/tape.h"

namespace host {

class HeadlessFrontend : public Frontend {
public:
    // How long the program may go on after the final ESC, in machine time.
    static constexpr pc98::Micros kExitGrace = 600LL * 1000000;

    HeadlessFrontend(std::vector<ScriptStep> script, Snapshot snapshot, std::ostream* tape = nullptr);

    // Virtual time from the host's local time.
    void start(pc98::Machine& m) override;
    void idle(pc98::Machine& m, pc98::Micros deadline) override;
    // After the program has returned: the snapshot, unless it was taken.
    void finish(pc98::Machine& m) override;
    bool stopped_stuck() const override { return stopped_; }

    bool snapshot_taken() const { return snapshot_taken_; }
    std::size_t keys_typed() const { return keys_typed_; }

private:
    void take_snapshot(pc98::Machine& m);
    void key_taken();

    std::vector<ScriptStep> script_;
    Snapshot snapshot_;
    std::size_t next_ = 0;
    pc98::Micros wait_left_ = 0;
    bool waiting_ = false;
    bool snapshot_taken_ = false;
    bool esc_typed_ = false;
    bool stopped_ = false;
    pc98::Micros esc_time_ = 0;
    std::size_t keys_typed_ = 0;
    std::unique_ptr<Tape> tape_;
    std::uint16_t handed_ = 0;  // the key handed over, not yet on the tape
    bool key_handed_ = false;
    CalculatorState before_;
};

// The run sequence's maker of the headless frontend (it always can run).
std::unique_ptr<Frontend> make_headless_frontend(FrontendInputs inputs, std::ostream& err);

}  // namespace host
