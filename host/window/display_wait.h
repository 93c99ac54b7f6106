// The window's sleep on X11: on the display's connection and the stop
// notice, with a timeout. SDL's own wait sends the window an event of its
// own through a second connection for every event it reads while asleep (a
// write, a round trip through the server and one more wake-up for each key
// press and release), and reads the connection a dozen times per wake-up;
// here a wake-up is one poll, and SDL's queue is then filled by one pump.
// A key's release is read and left in Xlib's queue: SDL takes it with the
// next event that is no release (the next key's press, a click, the focus
// going), in order, so its keys and modifiers are right whenever anything
// reads them, and a release alone costs the wake-up and one read. So is the
// notice of the user time SDL sets on the window at every press, which
// otherwise wakes the window once more when it comes after the key's picture.
#pragma once

#include <SDL.h>

#include <optional>

namespace host {

class DisplayWait {
public:
    // Held: only events left for the next pump came (key releases, the
    // notice of the user time SDL sets).
    enum class Woken { Ready, Held, Timeout, Stop };

    // None where the window is not on X11.
    static std::optional<DisplayWait> of(SDL_Window* window, int stop_notice);
    DisplayWait(void* x_display, int stop_notice, unsigned long user_time)
        : display_(x_display), stop_notice_(stop_notice), user_time_(user_time) {}

    // True when an event other than those left for the next pump came or lies
    // in Xlib's queue already (read with an earlier reply); the requests still
    // buffered are sent when the queue had to be read.
    bool pending();
    // Until the connection has something to read, the stop notice is
    // readable, or `timeout_ms` passed (-1: no timeout). Called when nothing
    // is pending, SDL's queue is empty and nothing was asked of the server since.
    Woken wait(int timeout_ms);

private:
    void* display_;  // Xlib's Display
    int stop_notice_;
    unsigned long user_time_;  // the atom _NET_WM_USER_TIME
};

}  // namespace host
