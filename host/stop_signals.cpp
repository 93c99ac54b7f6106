#include "host/stop_signals.h"

namespace host {

namespace {

// What a handler may touch: one flag, which only a live StopSignals reads.
volatile std::sig_atomic_t g_caught = 0;

extern "C" void note_signal(int signal) {
    if (g_caught == 0) g_caught = signal;
}

}  // namespace

StopSignals::StopSignals() {
    g_caught = 0;
    for (int i = 0; i < 4; ++i) {
        struct sigaction action {};
        sigemptyset(&action.sa_mask);
        action.sa_handler = kSignals[i] == SIGXFSZ ? SIG_IGN : note_signal;
        action.sa_flags = SA_RESTART;
        sigaction(kSignals[i], &action, &before_[i]);
    }
}

StopSignals::~StopSignals() {
    for (int i = 0; i < 4; ++i) sigaction(kSignals[i], &before_[i], nullptr);
}

int StopSignals::caught() const { return g_caught; }

}  // namespace host
