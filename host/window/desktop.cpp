#include "host/window/desktop.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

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

}  // namespace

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
