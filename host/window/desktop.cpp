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

// The handler before ours; Xlib's error handler is the process's, so this is
// too, as are the window it watches and whether that went.
XErrorHandler g_earlier_handler = nullptr;
XErrorHandler g_first_handler = nullptr;  // the one before SDL's: Xlib's own
bool g_in_handler = false;
::Window g_watched = 0;
Display* g_watched_display = nullptr;
bool g_watched_gone = false;

int on_x_error(Display* display, XErrorEvent* e) {
    // The answer: the text put on the reader's window, then the event that says so.
    const bool answer = e->request_code == X_ChangeProperty || e->request_code == X_SendEvent;
    if (answer && e->error_code == BadWindow) return 0;
    // The window itself destroyed by another client (a window manager's
    // close of last resort): what is asked of it fails, and the run ends.
    if (g_watched != 0 && e->resourceid == g_watched && (e->error_code == BadWindow || e->error_code == BadDrawable)) {
        g_watched_gone = true;
        return 0;
    }
    // SDL's handler hands on to the one it found, which may be this one.
    if (g_in_handler) return g_first_handler != nullptr ? g_first_handler(display, e) : 0;
    g_in_handler = true;
    const int result = g_earlier_handler != nullptr ? g_earlier_handler(display, e) : 0;
    g_in_handler = false;
    return result;
}

}  // namespace

void pass_over_vanished_requestors() {
    // SDL sets handlers of its own for a while now and then, and puts back
    // the one it found: ours goes on top again each time.
    const XErrorHandler earlier = XSetErrorHandler(on_x_error);
    if (earlier != on_x_error) g_earlier_handler = earlier;
    if (g_first_handler == nullptr) g_first_handler = earlier;
}

void watch_x_window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        g_watched = info.info.x11.window;
        g_watched_display = info.info.x11.display;
        g_watched_gone = false;
    }
}

bool x_window_gone() { return g_watched_gone; }

void before_destroying_x_window() {
    if (g_watched_display == nullptr || !g_watched_gone) return;
    // SDL hides a window before destroying it and waits for the server to
    // say it is unmapped, which a window already destroyed never is: the
    // answer is put in its queue.
    XEvent unmapped{};
    unmapped.xunmap.type = UnmapNotify;
    unmapped.xunmap.display = g_watched_display;
    unmapped.xunmap.event = g_watched;
    unmapped.xunmap.window = g_watched;
    XPutBackEvent(g_watched_display, &unmapped);
}

bool x_window_exists() {
    if (g_watched_display == nullptr || g_watched_gone) return !g_watched_gone;
    pass_over_vanished_requestors();
    XWindowAttributes attributes;
    XGetWindowAttributes(g_watched_display, g_watched, &attributes);  // a destroyed one: BadWindow, above
    return !g_watched_gone;
}

void settle_x_window() {
    if (g_watched_display == nullptr) return;
    pass_over_vanished_requestors();
    XSync(g_watched_display, False);
    g_watched = 0;
    g_watched_display = nullptr;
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
