// The window's sleep on X11: on the display's connection and the stop
// notice, with a timeout. SDL's own wait sends the window an event of its
// own through a second connection for every event it reads while asleep (a
// write, a round trip through the server and one more wake-up for each key
// press and release), and reads the connection a dozen times per wake-up;
// here a wake-up is one poll, and SDL's queue is then filled by one pump.
#pragma once

#include <SDL.h>

#include <optional>

namespace host {

class DisplayWait {
public:
    enum class Woken { Ready, Timeout, Stop };

    // None where the window is not on X11.
    static std::optional<DisplayWait> of(SDL_Window* window, int stop_notice);
    DisplayWait(void* x_display, int stop_notice) : display_(x_display), stop_notice_(stop_notice) {}

    // Requests still buffered sent; true when an event came or lies in
    // Xlib's queue already (read with an earlier reply).
    bool pending();
    // Until the connection has something to read, the stop notice is
    // readable, or `timeout_ms` passed (-1: no timeout). Called when nothing
    // is pending, SDL's queue is empty and nothing was asked of the server since.
    Woken wait(int timeout_ms);

private:
    void* display_;  // Xlib's Display
    int stop_notice_;
};

}  // namespace host
