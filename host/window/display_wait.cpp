#include "host/window/display_wait.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

namespace host {

std::optional<DisplayWait> DisplayWait::of(SDL_Window* window, int stop_notice) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    return DisplayWait(info.info.x11.display, stop_notice);
}

bool DisplayWait::pending() { return XEventsQueued(static_cast<Display*>(display_), QueuedAfterFlush) > 0; }

DisplayWait::Woken DisplayWait::wait(int timeout_ms) {
    auto* display = static_cast<Display*>(display_);
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {stop_notice_, POLLIN, 0}};
    const int n = poll(fds, stop_notice_ >= 0 ? 2 : 1, timeout_ms);
    if (n < 0) return Woken::Ready;  // a signal: the caller looks again
    if (stop_notice_ >= 0 && fds[1].revents != 0) return Woken::Stop;
    return n == 0 ? Woken::Timeout : Woken::Ready;
}

}  // namespace host
