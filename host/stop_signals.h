// The signals that end a run the way the user's ESC does: while a StopSignals
// lives, SIGINT, SIGTERM and SIGHUP are only noted, and the run sequence asks
// the machine to stop at the next poll for a key (Machine::request_stop), so
// the program ends normally, the state line and the screenshot are written
// and nothing is left in the temporary folders. SIGXFSZ is ignored meanwhile,
// so that a file grown past the size limit fails its write (and is reported)
// instead of killing the run half-way through it.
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
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};
    struct sigaction before_[4] = {};
    int notice_[2] = {-1, -1};  // a pipe: the handler writes a byte into its end
};

}  // namespace host
