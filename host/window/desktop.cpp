#include "host/window/desktop.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <algorithm>
#include <optional>

namespace host {

namespace {

// The client area's top left corner on the root window, as the X server has it.
std::optional<SDL_Point> x11_client_origin(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    Display* display = info.info.x11.display;
    const ::Window client = info.info.x11.window;
    int x = 0, y = 0;
    ::Window child = 0;
    if (!XTranslateCoordinates(display, client, DefaultRootWindow(display), 0, 0, &x, &y, &child)) return std::nullopt;
    return SDL_Point{x, y};
}

// The handler before ours; Xlib's error handler is the process's, so this is too.
XErrorHandler g_earlier_handler = nullptr;

int on_x_error(Display* display, XErrorEvent* e) {
    // The answer: the text put on the reader's window, then the event that says so.
    const bool answer = e->request_code == X_ChangeProperty || e->request_code == X_SendEvent;
    if (answer && e->error_code == BadWindow) return 0;
    return g_earlier_handler != nullptr ? g_earlier_handler(display, e) : 0;
}

}  // namespace

void pass_over_vanished_requestors() {
    // SDL sets handlers of its own for a while now and then, and puts back
    // the one it found: ours goes on top again each time.
    const XErrorHandler earlier = XSetErrorHandler(on_x_error);
    if (earlier != on_x_error) g_earlier_handler = earlier;
}

SDL_Point moved_within_work_area(SDL_Window* window, int dx, int dy) {
    SDL_Point at{};
    SDL_GetWindowPosition(window, &at.x, &at.y);
    const SDL_Point client = x11_client_origin(window).value_or(at);
    SDL_Rect area{};
    const int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
    if (SDL_GetDisplayUsableBounds(display, &area) != 0) return SDL_Point{at.x + dx, at.y + dy};
    int w = 0, h = 0, top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right);
    const auto clamp = [](int v, int lo, int hi) { return hi < lo ? lo : std::clamp(v, lo, hi); };
    const int x = clamp(client.x + dx, area.x + left, area.x + area.w - right - w);
    const int y = clamp(client.y + dy, area.y + top, area.y + area.h - bottom - h);
    return SDL_Point{at.x + (x - client.x), at.y + (y - client.y)};
}

}  // namespace host
