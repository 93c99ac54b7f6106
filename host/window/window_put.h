// The changed parts of the window's surface sent to an X server without
// waiting for it: SDL's own update of the surface ends in a round trip (a
// second sleep for every key). Where the server shares memory with the
// window the parts are copied into a segment of its own and put from there;
// before the segment is written again the server must have read the last
// parts, which the next event it sends says (its serial), so the window
// waits only when keys come faster than the server reads (a long paste).
// Elsewhere each part goes as the pixels themselves (XPutImage).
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
    WindowPut(void* display, unsigned long window, void* visual, int depth, void* gc, bool share)
        : display_(display), window_(window), visual_(visual), depth_(depth), gc_(gc), share_(share) {}
    void put_pixels(const SDL_Surface* surface, std::span<const SDL_Rect> parts);
    bool share_size(int w, int h);  // a segment of w x h pixels attached; false: none can be
    void drop_segment();

    void* display_;         // Xlib's Display
    unsigned long window_;  // the X window
    void* visual_;          // its Visual
    int depth_;
    void* gc_;  // the window's GC
    bool share_;  // the server shares memory (until an attach fails)
    // The shared segment: its id, where it is mapped, the server's name for
    // it, its size in pixels, and the serial of the last put from it.
    int segment_ = -1;
    void* memory_ = nullptr;
    unsigned long server_segment_ = 0;
    int w_ = 0, h_ = 0;
    unsigned long last_put_ = 0;
};

}  // namespace host
