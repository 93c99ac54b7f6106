#include "host/window/display_wait.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

namespace host {

std::optional<DisplayWait> DisplayWait::of(SDL_Window* window, int stop_notice) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    return DisplayWait(info.info.x11.display, stop_notice, XInternAtom(info.info.x11.display, "_NET_WM_USER_TIME", False));
}

namespace {

struct Look {
    Atom user_time;
    bool other = false;
};

bool left_for_pump(const XEvent& e, Atom user_time) {
    return e.type == KeyRelease || (e.type == PropertyNotify && e.xproperty.atom == user_time);
}

// XCheckIfEvent's test, which takes none: it notes an event not left for the next pump.
Bool note_other(Display*, XEvent* event, XPointer look) {
    auto& l = *reinterpret_cast<Look*>(look);
    if (!left_for_pump(*event, l.user_time)) l.other = true;
    return False;
}

}  // namespace

bool DisplayWait::pending() {
    auto* display = static_cast<Display*>(display_);
    // (Xlib reads the connection dry only when its queue is empty.)
    const int before = XEventsQueued(display, QueuedAlready);
    const int n = XEventsQueued(display, QueuedAfterFlush);
    if (n == 0) return false;
    // The first event queued decides without a read, unless it is one left;
    // so does a lone one just read.
    XEvent first;
    XPeekEvent(display, &first);
    if (!left_for_pump(first, user_time_)) return true;
    if (before == 0 && n == 1) return false;
    Look look{user_time_};
    XEvent unused;
    XCheckIfEvent(display, &unused, note_other, reinterpret_cast<XPointer>(&look));
    return look.other;
}

DisplayWait::Woken DisplayWait::wait(int timeout_ms) {
    auto* display = static_cast<Display*>(display_);
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {stop_notice_, POLLIN, 0}};
    const int n = poll(fds, stop_notice_ >= 0 ? 2 : 1, timeout_ms);
    if (n < 0) return Woken::Ready;  // a signal: the caller looks again
    if (stop_notice_ >= 0 && fds[1].revents != 0) return Woken::Stop;
    if (n == 0) return Woken::Timeout;
    return pending() ? Woken::Ready : Woken::Held;
}

}  // namespace host
