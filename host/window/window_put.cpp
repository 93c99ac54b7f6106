#include "host/window/window_put.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <utility>

namespace host {

std::optional<WindowPut> WindowPut::of(SDL_Window* window, const SDL_Surface* surface) {
    if (surface == nullptr || surface->format->BytesPerPixel != 4) return std::nullopt;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    Display* display = info.info.x11.display;
    XWindowAttributes a{};
    if (XGetWindowAttributes(display, info.info.x11.window, &a) == 0 || a.visual == nullptr) return std::nullopt;
    // The surface must hold the visual's pixels as the server takes them.
    const SDL_PixelFormat* f = surface->format;
    if (f->Rmask != a.visual->red_mask || f->Gmask != a.visual->green_mask || f->Bmask != a.visual->blue_mask) {
        return std::nullopt;
    }
    int formats = 0;
    XPixmapFormatValues* list = XListPixmapFormats(display, &formats);
    const bool thirty_two = list != nullptr && std::any_of(list, list + formats, [&](const XPixmapFormatValues& v) {
                                return v.depth == a.depth && v.bits_per_pixel == 32;
                            });
    if (list != nullptr) XFree(list);
    if (!thirty_two) return std::nullopt;
    XGCValues values{};
    values.graphics_exposures = False;
    GC gc = XCreateGC(display, info.info.x11.window, GCGraphicsExposures, &values);
    if (gc == nullptr) return std::nullopt;
    return WindowPut(display, info.info.x11.window, a.visual, a.depth, gc);
}

WindowPut::WindowPut(WindowPut&& other) noexcept
    : display_(other.display_), window_(other.window_), visual_(other.visual_), depth_(other.depth_), gc_(other.gc_) {
    other.gc_ = nullptr;
}

WindowPut& WindowPut::operator=(WindowPut&& other) noexcept {
    std::swap(display_, other.display_), std::swap(window_, other.window_), std::swap(visual_, other.visual_);
    std::swap(depth_, other.depth_), std::swap(gc_, other.gc_);
    return *this;
}

WindowPut::~WindowPut() {
    if (gc_ != nullptr) XFreeGC(static_cast<Display*>(display_), static_cast<GC>(gc_));
}

void WindowPut::put(const SDL_Surface* surface, std::span<const SDL_Rect> parts) {
    auto* display = static_cast<Display*>(display_);
    // The surface's rows as an image of the server's format; the image only
    // borrows them.
    XImage image{};
    image.width = surface->w;
    image.height = surface->h;
    image.format = ZPixmap;
    image.data = static_cast<char*>(surface->pixels);
    image.byte_order = SDL_BYTEORDER == SDL_BIG_ENDIAN ? MSBFirst : LSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = image.byte_order;
    image.bitmap_pad = 32;
    image.depth = depth_;
    image.bytes_per_line = surface->pitch;
    image.bits_per_pixel = 32;
    const auto* visual = static_cast<Visual*>(visual_);
    image.red_mask = visual->red_mask;
    image.green_mask = visual->green_mask;
    image.blue_mask = visual->blue_mask;
    if (XInitImage(&image) == 0) return;
    for (const SDL_Rect& r : parts) {
        const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
        const int x1 = std::min(r.x + r.w, surface->w), y1 = std::min(r.y + r.h, surface->h);
        if (x1 <= x0 || y1 <= y0) continue;
        XPutImage(display, window_, static_cast<GC>(gc_), &image, x0, y0, x0, y0, static_cast<unsigned>(x1 - x0),
                  static_cast<unsigned>(y1 - y0));
    }
    XFlush(display);
}

}  // namespace host
