#include "host/headless.h"

#include <algorithm>
#include <optional>

#include "host/key_wait.h"

namespace host {

namespace {
constexpr std::uint16_t kEsc = 0x001B;
}

HeadlessFrontend::HeadlessFrontend(std::vector<ScriptStep> script, Snapshot snapshot, std::ostream* tape)
    : script_(std::move(script)), snapshot_(std::move(snapshot)),
      tape_(tape != nullptr ? std::make_unique<Tape>(*tape) : nullptr) {}

void HeadlessFrontend::start(pc98::Machine& m) { m.clock().use_virtual(pc98::Clock::host_local_time()); }

void HeadlessFrontend::take_snapshot(pc98::Machine& m) {
    if (snapshot_taken_) return;
    snapshot_taken_ = true;
    if (snapshot_) snapshot_(m);
}

void HeadlessFrontend::key_taken() {
    if (!key_handed_) return;
    key_handed_ = false;
    tape_->key_taken(handed_, before_, calculator_state());
}

void HeadlessFrontend::idle(pc98::Machine& m, pc98::Micros deadline) {
    pc98::Clock& clock = m.clock();
    // The program waits again: the key handed over last has been taken.
    if (tape_ && m.keyboard().pending() == 0) key_taken();
    const auto pass_until_deadline = [&] { clock.advance(std::max<pc98::Micros>(deadline - clock.now(), 1)); };

    if (esc_typed_) {
        // Past the grace every wait for a key is answered with ESC, so the
        // program takes the user's way out from whatever it is doing. (Not
        // Machine::request_stop: a key held for every read and sense also
        // answers the flush loop on the way out, which then never ends.)
        if (!stopped_ && clock.now() - esc_time_ > kExitGrace) stopped_ = true;
        if (stopped_) m.keyboard().push_key(kEsc);
        pass_until_deadline();
        return;
    }

    // A pause lets time pass until the key wait's next deadline, when no key
    // can come before it: a wait of any length costs a few polls. Outside
    // the key wait, up to the deadline of each poll.
    if (waiting_) {
        const std::optional<pc98::Micros> next = key_wait_deadline(m);
        const pc98::Micros step =
            std::min(wait_left_, next ? *next : std::max<pc98::Micros>(deadline - clock.now(), 1));
        clock.advance(step);
        wait_left_ -= step;
        if (wait_left_ <= 0) waiting_ = false;
        return;
    }

    while (next_ < script_.size() && script_[next_].kind == ScriptStep::Kind::Wait) {
        wait_left_ += script_[next_].wait;
        ++next_;
        if (wait_left_ > 0) {
            waiting_ = true;
            idle(m, deadline);
            return;
        }
    }

    if (next_ < script_.size()) {
        if (tape_) before_ = calculator_state();
        if (m.keyboard().push_key(script_[next_].code)) {
            handed_ = script_[next_].code;
            key_handed_ = tape_ != nullptr;
            ++next_;
            ++keys_typed_;
        }
        pass_until_deadline();
        return;
    }

    // The script is used up and the program waits for a key.
    take_snapshot(m);
    if (m.keyboard().push_key(kEsc)) {
        esc_typed_ = true;
        esc_time_ = clock.now();
    }
    pass_until_deadline();
}

void HeadlessFrontend::finish(pc98::Machine& m) { take_snapshot(m); }

std::unique_ptr<Frontend> make_headless_frontend(FrontendInputs inputs, std::ostream&) {
    return std::make_unique<HeadlessFrontend>(std::move(inputs.script), std::move(inputs.snapshot), inputs.tape);
}

}  // namespace host
