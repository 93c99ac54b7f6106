#include "host/headless.h"

#include <algorithm>

namespace host {

namespace {
FrontendCore::Settings headless() { return FrontendCore::Settings{.esc_after_script = true, .tape_panel = {}}; }
}  // namespace

HeadlessFrontend::HeadlessFrontend(FrontendInputs inputs) : core_(std::move(inputs), headless()) {}

HeadlessFrontend::HeadlessFrontend(std::vector<ScriptStep> script, Snapshot snapshot, TextOut* tape)
    : own_font_(std::make_unique<Font>()),
      core_(FrontendInputs{std::move(script), std::move(snapshot), *own_font_, tape}, headless()) {}

void HeadlessFrontend::start(pc98::Machine& m) { m.clock().use_virtual(pc98::Clock::host_local_time()); }

void HeadlessFrontend::idle(pc98::Machine& m, pc98::Micros deadline) {
    const FrontendCore::Poll poll = core_.poll(m, deadline);
    pc98::Clock& clock = m.clock();
    // A pause jumps to its end or the key wait's next deadline; otherwise
    // time passes up to the poll's deadline.
    if (poll.kind == FrontendCore::Poll::Kind::Paused) {
        clock.advance(poll.until - clock.now());
    } else {
        clock.advance(std::max<pc98::Micros>(deadline - clock.now(), 1));
    }
}

void HeadlessFrontend::finish(pc98::Machine& m) { core_.finish(m); }

std::unique_ptr<Frontend> make_headless_frontend(FrontendInputs inputs, TextOut&) {
    return std::make_unique<HeadlessFrontend>(std::move(inputs));
}

}  // namespace host
