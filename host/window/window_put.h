// The changed parts of the window's surface sent to an X server without
// waiting for it: SDL's own update of the surface ends in a round trip (a
// second sleep for every key). Each part goes as the pixels themselves
// (XPutImage), copied into the request, so the surface may be drawn into
// again at once; a key's parts are a few small rectangles.
#pragma once

#include <SDL.h>

#include <optional>
#include <span>

namespace host {

class WindowPut {
public:
    // None where the window is not on X11 or its surface's pixels are not
    // the server's 32-bit ones.
    static std::optional<WindowPut> of(SDL_Window* window, const SDL_Surface* surface);

    WindowPut(WindowPut&& other) noexcept;
    WindowPut& operator=(WindowPut&& other) noexcept;
    ~WindowPut();

    // `parts` of `surface` (the window's, as given to of()) to the window,
    // the requests sent.
    void put(const SDL_Surface* surface, std::span<const SDL_Rect> parts);

private:
    WindowPut(void* display, unsigned long window, void* visual, int depth, void* gc)
        : display_(display), window_(window), visual_(visual), depth_(depth), gc_(gc) {}

    void* display_;         // Xlib's Display
    unsigned long window_;  // the X window
    void* visual_;          // its Visual
    int depth_;
    void* gc_;  // the window's GC
};

}  // namespace host
