// The signals that end a run the way the user's ESC does: while a StopSignals
// lives, SIGINT, SIGTERM and SIGHUP are only noted, and the run sequence asks
// the machine to stop at the next poll for a key (Machine::request_stop), so
// the program ends normally, the state line and the screenshot are written
// and nothing is left in the temporary folders. The handlers do not restart
// the call they interrupt, so a write blocked on a reader that stopped
// reading returns at once, and the writers give up a write that cannot go on
// once a signal is caught (stop_signal_caught()). SIGXFSZ and SIGPIPE are
// ignored meanwhile, so that a file grown past the size limit or a reader
// that went away fails its write (and is reported) instead of killing the
// run half-way through it.
#pragma once

#include <csignal>

namespace host {

class StopSignals {
public:
    StopSignals();   // installs the handlers, keeping the ones before
    ~StopSignals();  // puts those back
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The number of the first signal caught since construction, or 0.
    int caught() const;
    // A descriptor that becomes readable when a signal is caught, for a
    // frontend that sleeps on an event queue of its own; -1 if none could be
    // made. Valid while the object lives.
    int notice_fd() const { return notice_[0]; }

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ, SIGPIPE};
    static constexpr int kCount = sizeof kSignals / sizeof kSignals[0];
    struct sigaction before_[kCount] = {};
    int notice_[2] = {-1, -1};  // a pipe: the handler writes a byte into its end
};

// What StopSignals::caught() says of the StopSignals that lives (0 without
// one), for writers that are given no object: an output must not hold up a
// run that a signal ends.
int stop_signal_caught();

}  // namespace host
