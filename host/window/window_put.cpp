/*
 * Sends changed rectangles of a window surface to the X server, through shared memory where it can
 * and inside the requests where it cannot. of() checks that the pixel layouts agree and makes the
 * graphics context; put() then picks the path for each call. The shared path keeps one segment of
 * the surface's size, made by share_size() and released by drop_segment(), and `last_put_` guards
 * it against being overwritten while the server still reads. One failed attach clears `share_`,
 * and later calls of put() go through put_pixels().
 */
#include "host/window/window_put.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace host {

namespace {

// An image of the server's 32-bit format over `pixels` (borrowed).
XImage image_over(void* pixels, int w, int h, int pitch, int depth, const Visual* visual) {
    XImage image{};
    image.width = w;
    image.height = h;
    image.format = ZPixmap;
    image.data = static_cast<char*>(pixels);
    image.byte_order = SDL_BYTEORDER == SDL_BIG_ENDIAN ? MSBFirst : LSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = image.byte_order;
    image.bitmap_pad = 32;
    image.depth = depth;
    image.bytes_per_line = pitch;
    image.bits_per_pixel = 32;
    image.red_mask = visual->red_mask;
    image.green_mask = visual->green_mask;
    image.blue_mask = visual->blue_mask;
    XInitImage(&image);
    return image;
}

// The parts held to the surface.
template <typename F>
void each_part(const SDL_Surface* surface, std::span<const SDL_Rect> parts, F f) {
    for (const SDL_Rect& r : parts) {
        // A part from x = -5 that is 20 wide becomes x0 = 0 and x1 = 15, so 15 wide; one wholly
        // outside is skipped.
        const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
        const int x1 = std::min(r.x + r.w, surface->w), y1 = std::min(r.y + r.h, surface->h);
        if (x1 > x0 && y1 > y0) f(x0, y0, x1 - x0, y1 - y0);
    }
}

// An Xlib error handler is given no pointer of the caller's, so the result passes through this
// variable.
bool attach_failed = false;
int note_attach_failure(Display*, XErrorEvent*) {
    attach_failed = true;
    return 0;
}

}  // namespace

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
    // Depth and bits per pixel differ: a depth of 24 is commonly stored in 32 bits, and put()
    // copies 4 bytes a pixel.
    const bool thirty_two = list != nullptr && std::any_of(list, list + formats, [&](const XPixmapFormatValues& v) {
                                return v.depth == a.depth && v.bits_per_pixel == 32;
                            });
    if (list != nullptr) XFree(list);
    if (!thirty_two) return std::nullopt;
    XGCValues values{};
    values.graphics_exposures = False;
    GC gc = XCreateGC(display, info.info.x11.window, GCGraphicsExposures, &values);
    if (gc == nullptr) return std::nullopt;
    return WindowPut(display, info.info.x11.window, a.visual, a.depth, gc, XShmQueryExtension(display) == True);
}

WindowPut::WindowPut(WindowPut&& other) noexcept
    : display_(other.display_), window_(other.window_), visual_(other.visual_), depth_(other.depth_), gc_(other.gc_),
      share_(other.share_), segment_(other.segment_), memory_(other.memory_), server_segment_(other.server_segment_),
      w_(other.w_), h_(other.h_), last_put_(other.last_put_) {
    // The moved-from object keeps neither GC nor mapping, so its destructor releases nothing.
    other.gc_ = nullptr;
    other.segment_ = -1;
    other.memory_ = nullptr;
}

// Swapping hands this object's old GC and segment to `other`, whose destructor releases them.
WindowPut& WindowPut::operator=(WindowPut&& other) noexcept {
    std::swap(display_, other.display_), std::swap(window_, other.window_), std::swap(visual_, other.visual_);
    std::swap(depth_, other.depth_), std::swap(gc_, other.gc_), std::swap(share_, other.share_);
    std::swap(segment_, other.segment_), std::swap(memory_, other.memory_);
    std::swap(server_segment_, other.server_segment_), std::swap(w_, other.w_), std::swap(h_, other.h_);
    std::swap(last_put_, other.last_put_);
    return *this;
}

// The display must still be open here: detaching the segment and freeing the GC both send requests
// on it.
WindowPut::~WindowPut() {
    drop_segment();
    if (gc_ != nullptr) XFreeGC(static_cast<Display*>(display_), static_cast<GC>(gc_));
}

void WindowPut::drop_segment() {
    if (memory_ == nullptr) return;
    auto* display = static_cast<Display*>(display_);
    XShmSegmentInfo info{server_segment_, segment_, static_cast<char*>(memory_), False};
    XShmDetach(display, &info);
    XSync(display, False);  // the server lets go before the memory does
    shmdt(memory_);
    memory_ = nullptr;
    segment_ = -1;
    w_ = h_ = 0;
}

bool WindowPut::share_size(int w, int h) {
    if (memory_ != nullptr && w_ == w && h_ == h) return true;
    drop_segment();
    auto* display = static_cast<Display*>(display_);
    segment_ = shmget(IPC_PRIVATE, static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, IPC_CREAT | 0600);
    // Clears `share_` for good, so put() does not try again at each call.
    if (segment_ < 0) return share_ = false;
    memory_ = shmat(segment_, nullptr, 0);
    if (memory_ == reinterpret_cast<void*>(-1)) {
        memory_ = nullptr;
        shmctl(segment_, IPC_RMID, nullptr);
        segment_ = -1;
        return share_ = false;
    }
    // A server on another machine refuses the attach: its error is caught
    // here and the pixels go in the requests from then on.
    XShmSegmentInfo info{0, segment_, static_cast<char*>(memory_), False};
    // Errors of earlier requests reach the old handler first, so they are not taken for a refused
    // attach.
    XSync(display, False);
    attach_failed = false;
    const auto before = XSetErrorHandler(note_attach_failure);
    const bool attached = XShmAttach(display, &info) == True;
    // XShmAttach only queues the request; waiting here makes a refusal arrive while the handler is
    // still set.
    XSync(display, False);
    XSetErrorHandler(before);
    shmctl(segment_, IPC_RMID, nullptr);  // gone once both have let go
    if (!attached || attach_failed) {
        shmdt(memory_);
        memory_ = nullptr;
        segment_ = -1;
        return share_ = false;
    }
    server_segment_ = info.shmseg;
    w_ = w, h_ = h;
    last_put_ = 0;
    return true;
}

void WindowPut::put(const SDL_Surface* surface, std::span<const SDL_Rect> parts) {
    auto* display = static_cast<Display*>(display_);
    if (!share_ || !share_size(surface->w, surface->h)) return put_pixels(surface, parts);
    // The server may still be reading the last parts from the segment.
    if (XLastKnownRequestProcessed(display) < last_put_) XSync(display, False);
    const int pitch = w_ * 4;
    XImage image = image_over(memory_, w_, h_, pitch, depth_, static_cast<Visual*>(visual_));
    XShmSegmentInfo info{server_segment_, segment_, static_cast<char*>(memory_), False};
    // XShmPutImage finds the segment through `obdata`, so `info` must live until the last put
    // below.
    image.obdata = reinterpret_cast<char*>(&info);
    each_part(surface, parts, [&](int x, int y, int w, int h) {
        // Rows are copied one at a time because the surface's pitch may be wider than the
        // segment's `w_ * 4`; a part at x = 10 starts 40 bytes into its row.
        for (int r = y; r < y + h; ++r) {
            std::memcpy(static_cast<char*>(memory_) + static_cast<std::ptrdiff_t>(r) * pitch + x * 4,
                        static_cast<const char*>(surface->pixels) + static_cast<std::ptrdiff_t>(r) * surface->pitch + x * 4,
                        static_cast<std::size_t>(w) * 4);
        }
        // The last argument asks for no completion event; `last_put_` tells instead when the
        // server is done.
        XShmPutImage(display, window_, static_cast<GC>(gc_), &image, x, y, x, y, static_cast<unsigned>(w),
                     static_cast<unsigned>(h), False);
    });
    // NextRequest is the serial the next request will get, so one less is the last put: with 121
    // next, `last_put_` is 120, and a later put() waits if the server is only known to have
    // reached 118.
    last_put_ = NextRequest(display) - 1;
    XFlush(display);
}

void WindowPut::put_pixels(const SDL_Surface* surface, std::span<const SDL_Rect> parts) {
    auto* display = static_cast<Display*>(display_);
    XImage image = image_over(surface->pixels, surface->w, surface->h, surface->pitch, depth_,
                              static_cast<const Visual*>(visual_));
    each_part(surface, parts, [&](int x, int y, int w, int h) {
        // XPutImage copies the pixels into the requests, so the surface may be drawn on as soon as
        // this returns.
        XPutImage(display, window_, static_cast<GC>(gc_), &image, x, y, x, y, static_cast<unsigned>(w),
                  static_cast<unsigned>(h));
    });
    XFlush(display);
}

}  // namespace host
