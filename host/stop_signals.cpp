#include "host/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace host {

namespace {

// What a handler may touch: one flag, which only a live StopSignals reads,
// and the write end of its notice pipe.
volatile std::sig_atomic_t g_caught = 0;
volatile std::sig_atomic_t g_notice = -1;

extern "C" void note_signal(int signal) {
    if (g_caught == 0) g_caught = signal;
    if (g_notice >= 0) {
        const int saved = errno;
        const char byte = 1;
        (void)!write(g_notice, &byte, 1);  // a full pipe has said it already
        errno = saved;
    }
}

}  // namespace

StopSignals::StopSignals() {
    g_caught = 0;
    if (pipe2(notice_, O_CLOEXEC | O_NONBLOCK) != 0) notice_[0] = notice_[1] = -1;
    g_notice = notice_[1];
    for (int i = 0; i < kCount; ++i) {
        struct sigaction action {};
        sigemptyset(&action.sa_mask);
        const bool ignored = kSignals[i] == SIGXFSZ || kSignals[i] == SIGPIPE;
        action.sa_handler = ignored ? SIG_IGN : note_signal;
        action.sa_flags = 0;  // no SA_RESTART: a blocked write returns to its writer
        sigaction(kSignals[i], &action, &before_[i]);
    }
}

StopSignals::~StopSignals() {
    for (int i = 0; i < kCount; ++i) sigaction(kSignals[i], &before_[i], nullptr);
    g_notice = -1;
    g_caught = 0;
    for (const int fd : notice_)
        if (fd >= 0) close(fd);
}

int StopSignals::caught() const { return g_caught; }

int stop_signal_caught() { return g_caught; }

}  // namespace host
