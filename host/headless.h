// The headless frontend: keys come from the key script, one per idle poll
// (the program drops type-ahead after each), and time is virtual: a {WAIT}
// passes from one deadline of the program's key wait to the next (the
// saver's, the clock display's next second), so any wait costs a few polls.
// When the script is used up, the first idle takes the snapshot (screenshot
// and state) and types ESC; a script that ends the run itself has its
// snapshot taken by finish(). A program that has not ended within the grace
// after that ESC is stopped: every wait for a key from then on is answered
// with ESC. Given a tape, each key of the script goes on it.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "host/font.h"
#include "host/frontend.h"
#include "host/frontend_core.h"

namespace host {

class HeadlessFrontend : public Frontend {
public:
    static constexpr pc98::Micros kExitGrace = FrontendCore::kExitGrace;

    explicit HeadlessFrontend(FrontendInputs inputs);
    // Outside the run sequence (tests): no font, no tape unless given.
    HeadlessFrontend(std::vector<ScriptStep> script, Snapshot snapshot, TextOut* tape = nullptr);

    FrontendCore* core() override { return &core_; }
    // Virtual time from the host's local time.
    void start(pc98::Machine& m) override;
    void idle(pc98::Machine& m, pc98::Micros deadline) override;
    // After the program has returned: the snapshot, unless it was taken.
    void finish(pc98::Machine& m) override;

    bool stopped_stuck() const override { return core_.stopped_stuck(); }
    std::size_t keys_typed() const { return core_.keys_typed(); }

private:
    std::unique_ptr<Font> own_font_;  // for a frontend made outside the run sequence
    FrontendCore core_;
};

// The run sequence's maker of the headless frontend (it always can run).
std::unique_ptr<Frontend> make_headless_frontend(FrontendInputs inputs, TextOut& err);

}  // namespace host
