/*
 * Sleeps in poll() on a thread of its own, over the stop notice and a quit pipe, and pushes a
 * single SDL event when the notice becomes readable.
 */
#include "host/window/stop_notice.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace host {

StopNotice::StopNotice(int notice_fd) {
    if (notice_fd < 0) return;
    type_ = SDL_RegisterEvents(1);
    if (type_ == kNone) return;
    if (pipe2(quit_, O_CLOEXEC) != 0) {
        type_ = kNone;
        return;
    }
    thread_ = std::thread([this, notice_fd] { watch(notice_fd); });
}

StopNotice::~StopNotice() {
    // Closing the write end wakes poll() with a hang-up on quit_[0]; the read end stays open until
    // the thread polling it is joined.
    if (quit_[1] >= 0) close(quit_[1]);
    if (thread_.joinable()) thread_.join();
    if (quit_[0] >= 0) close(quit_[0]);
}

void StopNotice::watch(int notice_fd) {
    pollfd fds[2] = {{notice_fd, POLLIN, 0}, {quit_[0], POLLIN, 0}};
    for (;;) {
        const int ready = poll(fds, 2, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || fds[1].revents != 0) return;
        if (fds[0].revents != 0) {
            SDL_Event e{};
            e.type = type_;
            SDL_PushEvent(&e);
            return;  // the run ends: once is enough
        }
    }
}

}  // namespace host
