#include "host/window/window.h"
#include "host/messages.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "host/deadlines.h"
#include "host/font.h"
#include "host/messages.h"
#include "host/window/desktop.h"
#include "host/window/icon.h"
#include "host/window/sdl_places.h"
#include "host/window/window_state.h"

namespace host {

namespace {

constexpr const char* kTitle = "zqcalc";

SDL_Rect rect_of(const ScreenRect& r) { return SDL_Rect{r.x, r.y, r.w, r.h}; }

// The first display's work area; the screen's size where SDL knows none.
SDL_Point usable_area(SDL_Window* window) {
    const int display = window != nullptr ? std::max(SDL_GetWindowDisplayIndex(window), 0) : 0;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0) return {usable.w, usable.h};
    if (SDL_GetDisplayBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0) return {usable.w, usable.h};
    return {kWidth, kHeight + ViewScales::kTitleBarAllowance};
}

// The length of the UTF-8 sequence that starts with byte `c` (1 for a stray byte).
std::size_t utf8_sequence_length(unsigned char c) {
    if (c >= 0xF0 && c < 0xF8) return 4;
    if (c >= 0xE0) return c < 0xF0 ? 3 : 1;
    if (c >= 0xC0) return 2;
    return 1;
}

// SDL's Wayland start-up crashes on some compositors (weston's headless
// backend among them). Whenever SDL may choose Wayland (asked for by
// SDL_VIDEODRIVER, or no X server answers at DISPLAY, which it tries
// first), SDL is first started in a child process: if that crashes, the
// window is unavailable instead of the run crashing with it.
bool is_set(const char* value) { return value != nullptr && *value != '\0'; }

bool sdl_may_choose_wayland() {
    if (!is_set(SDL_getenv("WAYLAND_DISPLAY"))) return false;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (is_set(asked)) return std::string_view(asked).find("wayland") != std::string_view::npos;
    return !x_server_answers(SDL_getenv("DISPLAY"));
}

// The display variables that are set, as "DISPLAY=:0", for a message.
std::string displays_set() {
    std::string names;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = SDL_getenv(name);
        if (!is_set(value)) continue;
        const std::string one = std::string(name) + "=" + value;
        names = names.empty() ? one : format(_("{1} or {2}"), {names, one});
    }
    return names.empty() ? std::string(_("no display variable")) : names;
}

// Without a GPU's render node Mesa draws with llvmpipe, which starts a
// thread per core for a window that repaints a few rows a key: held to one
// (its own setting, unless the user gave one).
void hold_software_gl() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        if (entry.path().filename().string().starts_with("renderD")) return;
    }
    setenv("LP_NUM_THREADS", "1", 0);
}

void check_wayland_start() {
    if (!sdl_may_choose_wayland()) return;
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    const pid_t child = fork();
    if (child < 0) return;
    if (child == 0) {
        const int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) dup2(devnull, STDERR_FILENO);
        // A failure SDL reports comes again, with its reason, in this process.
        SDL_Init(SDL_INIT_VIDEO);
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0)) {
        const std::string how = WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : _("it ended the process");
        throw WindowUnavailable(
            format(_("SDL's Wayland video driver crashed starting on WAYLAND_DISPLAY={1} ({2})"), {wayland, how}));
    }
}

}  // namespace

SdlVideo::SdlVideo() {
    check_wayland_start();
    // A calculator on the screen is no reason to keep the host's saver away.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // A click on a button types its key also when it gives the window the
    // focus (SDL would drop a click that comes with the focus).
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The class the desktop groups the window by and finds its menu entry with.
    SDL_SetHint(SDL_HINT_APP_NAME, "zqcalc");
    // (SDL reads these two from the environment only; a user's own wins.)
    setenv("SDL_VIDEO_X11_WMCLASS", "zqcalc", 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", "zqcalc", 0);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (sdl_may_choose_wayland()) hold_software_gl();
    pass_over_vanished_requestors();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) throw WindowUnavailable(SDL_GetError());
    // Without a reachable display SDL falls back to drivers that show
    // nothing; only a user who asks for one by SDL_VIDEODRIVER gets it.
    const std::string driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && (asked == nullptr || driver != asked)) {
        SDL_Quit();
        throw WindowUnavailable(format(_("no display answers at {1}"), {displays_set()}));
    }
    // X11 gives the window a surface of its own (shared memory); SDL would
    // otherwise draw that surface through an OpenGL texture, and map a
    // software OpenGL of some 50 MB under a display without a GPU.
    if (driver == "x11") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

SdlVideo::~SdlVideo() { SDL_Quit(); }

WindowFrontend::WindowFrontend(FrontendInputs inputs, WindowSettings settings)
    : stop_fd_(inputs.stop_notice),
      font_(inputs.font),
      settings_(std::move(settings)),
      messages_(settings_.messages),
      slot_(settings_.slot_file),
      view_(ViewScales(load_window_scales(settings_.state_file, &messages_), settings_.scale,
                       [] { return desktop_factor(std::getenv("GDK_SCALE"), x_server_dpi()); }),
            settings_.compact, settings_.aspect, usable_area(nullptr), calculator_rect()),
      panel_(settings_.tape_file, &messages_),
      core_(std::move(inputs), FrontendCore::Settings{.esc_after_script = false,
                                                      .tape_panel = [this](std::string_view line) { panel_.add(line); }}) {
    say_lowered_scale();
    const SDL_Point size = view_.size();
    window_.reset(SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                                   SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window_) throw WindowUnavailable(format(_("cannot open the window: {1}"), {SDL_GetError()}));
    set_icon();
    if (const int step = slot_.number() * WindowSlot::kStep; step > 0) {
        int x = 0, y = 0;
        SDL_GetWindowPosition(window_.get(), &x, &y);
        SDL_SetWindowPosition(window_.get(), x + step, y + step);
    }
    const SDL_Point least = view_.least();
    SDL_SetWindowMinimumSize(window_.get(), least.x, least.y);
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    // SDL's software renderer draws into the window's own surface, whose
    // parts can be sent to the screen alone.
    window_surface_ = renderer_ != nullptr;
    if (!renderer_) {
        // A display whose windows have no surface of their own (Wayland):
        // whatever renderer SDL has for it.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
    }
    if (!renderer_) throw WindowUnavailable(format(_("cannot draw in the window: {1}"), {SDL_GetError()}));
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // The pictures are kept in the window's own pixel format, so that
    // scaling them is a plain copy of pixels (a conversion while scaling is
    // SDL's slow path, a pixel at a time).
    const Uint32 window_format = SDL_GetWindowPixelFormat(window_.get());
    texture_format_ = SDL_BITSPERPIXEL(window_format) == 24 && SDL_BYTESPERPIXEL(window_format) == 4 && window_surface_
                          ? static_cast<Uint32>(window_format)
                          : static_cast<Uint32>(SDL_PIXELFORMAT_RGB888);
    texture_.reset(SDL_CreateTexture(renderer_.get(), texture_format_, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight));
    panel_texture_.reset(SDL_CreateTexture(renderer_.get(), texture_format_, SDL_TEXTUREACCESS_STREAMING,
                                           TapePanel::kWidth, kHeight));
    if (!texture_ || !panel_texture_) throw WindowUnavailable(format(_("cannot draw in the window: {1}"), {SDL_GetError()}));
    SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
    SDL_SetTextureScaleMode(panel_texture_.get(), SDL_ScaleModeNearest);
    // The renderer's scaled copy goes a pixel at a time and fills the band
    // first; the picture's rows are written into a surface of 8-bit
    // channels directly, each converted once and its copies copied.
    if (window_surface_ && !settings_.aspect) {
        const SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
        const SDL_PixelFormat* f = surface != nullptr ? surface->format : nullptr;
        direct_ = f != nullptr && f->BytesPerPixel == 4 && f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0;
    }

    // On an output of scale 2 the window has 2 pixels to a point: its sizes
    // are asked for in points, the picture drawn on its pixels.
    int points_w = 0, points_h = 0, pixels_w = 0, pixels_h = 0;
    SDL_GetWindowSize(window_.get(), &points_w, &points_h);
    SDL_GetRendererOutputSize(renderer_.get(), &pixels_w, &pixels_h);
    if (points_w > 0 && pixels_w >= 2 * points_w) {
        pixels_per_point_ = pixels_w / points_w;
        view_.use_pixels(work_area(), pixels_per_point_);
        apply(view_.fitted());
    }

    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    SDL_RenderPresent(renderer_.get());
    SDL_StartTextInput();
    x11_ = std::string_view(SDL_GetCurrentVideoDriver()) == "x11";
    if (x11_) {
        pass_over_vanished_requestors();
        watch_x_window(window_.get());
        display_wait_ = DisplayWait::of(window_.get(), stop_fd_);
        if (window_surface_) put_ = WindowPut::of(window_.get(), SDL_GetWindowSurface(window_.get()));
    }
    if (!display_wait_) stop_notice_.emplace(stop_fd_);
}

WindowFrontend::~WindowFrontend() {
    if (!x11_) return;
    put_.reset();
    help_texture_.reset();
    panel_texture_.reset();
    texture_.reset();
    renderer_.reset();
    before_destroying_x_window();
    window_.reset();
    settle_x_window();
}

SDL_Point WindowFrontend::work_area() const {
    const SDL_Point area = usable_area(window_.get());
    return SDL_Point{area.x * pixels_per_point_, area.y * pixels_per_point_};
}

SDL_Point WindowFrontend::points(SDL_Point pixels) const {
    const int r = pixels_per_point_;
    return SDL_Point{(pixels.x + r - 1) / r, (pixels.y + r - 1) / r};
}

void WindowFrontend::say_lowered_scale() {
    const auto asked = view_.take_lowered();
    if (!asked) return;
    messages_ << "zqcalc: "
              << format(_("scale {1} does not fit the screen; the window opens at scale {2}"),
                        {std::to_string(*asked), std::to_string(view_.scale())})
              << "\n";
}

void WindowFrontend::show_message() {
    const auto line = messages_.take();
    if (!line) return;
    help_.set_message(*line);
    expose_ = true;
}

void WindowFrontend::dismiss_message() {
    if (!help_.has_message()) return;
    help_.set_message("");
    expose_ = true;
}

void WindowFrontend::apply(const WindowChange& change) {
    if (change.fullscreen) SDL_SetWindowFullscreen(window_.get(), *change.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    const SDL_Point least = points(change.least);
    SDL_SetWindowMinimumSize(window_.get(), least.x, least.y);
    if (change.size) {
        const SDL_Point size = points(*change.size);
        SDL_SetWindowSize(window_.get(), size.x, size.y);
    }
    if ((change.move_by.x != 0 || change.move_by.y != 0) && movable()) {
        int x = 0, y = 0;
        SDL_GetWindowPosition(window_.get(), &x, &y);
        SDL_SetWindowPosition(window_.get(), x + change.move_by.x, y + change.move_by.y);
    }
    say_lowered_scale();
    expose_ = true;
}

bool WindowFrontend::movable() const { return std::string_view(SDL_GetCurrentVideoDriver()) != "wayland"; }

void WindowFrontend::follow_calculator() {
    // The calculator moved on the screen: the compact window moves on the
    // desktop instead, up to the work area's edge. Where the desktop places
    // windows itself (Wayland) the window stays and the view follows.
    const auto by = view_.follow(calculator_rect());
    if (!by) return;
    if (movable()) {
        const SDL_Point to = moved_within_work_area(window_.get(), by->x, by->y);
        SDL_SetWindowPosition(window_.get(), to.x, to.y);
    }
    expose_ = true;
}

void WindowFrontend::upload(SDL_Texture* texture, const SDL_Rect& area, const std::uint8_t* rgb, int pitch) {
    void* pixels = nullptr;
    int to_pitch = 0;
    if (SDL_LockTexture(texture, &area, &pixels, &to_pitch) != 0) return;
    SDL_ConvertPixels(area.w, area.h, SDL_PIXELFORMAT_RGB24, rgb, pitch, texture_format_, pixels, to_pitch);
    SDL_UnlockTexture(texture);
}

namespace {

int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

void WindowFrontend::present_bands(const WindowLayout& l, const ScreenRect& shown, bool panel_changed) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
    const int s = l.scale;
    // Bands of the window on whole pixels of the picture (and of a tip's
    // canvas, which lies on them and is drawn over them again): a scaled
    // copy cut across a pixel would shift its rows. The renderer's are rows
    // from edge to edge; those written directly only the columns that changed.
    std::vector<SDL_Rect> bands;
    const SDL_Point phase = help_origin(l);
    const auto on_pixels = [&](int a, int b, int from, int limit) {
        return std::pair(std::max(from + floor_div(a - from, s) * s, 0),
                         std::min(from + floor_div(b - from + s - 1, s) * s, limit));
    };
    const auto add = [&](int x0, int x1, int y0, int y1) {
        const auto [top, bottom] = on_pixels(y0, y1, phase.y, h);
        const auto [left, right] = direct_ ? on_pixels(x0, x1, phase.x, w) : std::pair(0, w);
        if (bottom > top && right > left) bands.push_back(SDL_Rect{left, top, right - left, bottom - top});
    };
    for (const SDL_Rect& row : changed_rows_) {
        const int r0 = std::max(row.y, shown.y) - shown.y, r1 = std::min(row.y + row.h, shown.y + shown.h) - shown.y;
        const int c0 = std::max(row.x, shown.x) - shown.x, c1 = std::min(row.x + row.w, shown.x + shown.w) - shown.x;
        if (r1 > r0 && c1 > c0) {
            add(l.picture.x + c0 * s, l.picture.x + c1 * s, l.picture.y + r0 * s, l.picture.y + r1 * s);
        }
    }
    if (panel_changed) add(l.panel.x, l.panel.x + l.panel.w, l.panel.y, l.panel.y + l.panel.h);
    std::sort(bands.begin(), bands.end(), [](const SDL_Rect& a, const SDL_Rect& b) { return a.y < b.y; });
    std::vector<SDL_Rect> merged;
    for (const SDL_Rect& b : bands) {
        SDL_Rect* last = merged.empty() ? nullptr : &merged.back();
        if (last != nullptr && b.y <= last->y + last->h) {
            const int left = std::min(last->x, b.x), right = std::max(last->x + last->w, b.x + b.w);
            last->h = std::max(last->h, b.y + b.h - last->y);
            last->x = left, last->w = right - left;
        } else {
            merged.push_back(b);
        }
    }
    // The rows of a picture drawn at `to` from `rows` rows of `texture` that cover a band.
    const auto copy_rows = [&](SDL_Texture* texture, const SDL_Rect& to, int left, int top, int rows, const SDL_Rect& band) {
        const int k0 = std::max(floor_div(band.y - to.y, s), 0);
        const int k1 = std::min(floor_div(band.y + band.h - to.y + s - 1, s), rows);
        if (k1 <= k0) return;
        const SDL_Rect from{left, top + k0, to.w / s, k1 - k0};
        const SDL_Rect at{to.x, to.y + k0 * s, to.w, (k1 - k0) * s};
        SDL_RenderCopy(renderer_.get(), texture, &from, &at);
    };
    SDL_RenderFlush(renderer_.get());  // what the renderer holds goes first
    for (const SDL_Rect& band : merged) {
        SDL_RenderSetClipRect(renderer_.get(), &band);
        if (direct_) {
            draw_picture(l, shown, band);
        } else {
            SDL_RenderFillRect(renderer_.get(), &band);
            copy_rows(texture_.get(), l.picture, shown.x, shown.y, shown.h, band);
        }
        if (view_.panel()) copy_rows(panel_texture_.get(), l.panel, 0, 0, shown.h, band);
        present_help(l, band);
    }
    SDL_RenderSetClipRect(renderer_.get(), nullptr);
    SDL_RenderFlush(renderer_.get());
    if (merged.empty()) return;
    if (put_) {
        if (const SDL_Surface* surface = SDL_GetWindowSurface(window_.get())) put_->put(surface, merged);
    } else {
        SDL_UpdateWindowSurfaceRects(window_.get(), merged.data(), static_cast<int>(merged.size()));
    }
}

void WindowFrontend::draw_picture(const WindowLayout& l, const ScreenRect& shown, const SDL_Rect& area) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
    if (surface == nullptr) return;
    const SDL_PixelFormat* f = surface->format;
    const int s = l.scale;
    const int ax0 = std::max(area.x, 0), ay0 = std::max(area.y, 0);
    const int ax1 = static_cast<int>(std::min<long>(long{area.x} + area.w, surface->w));
    const int ay1 = static_cast<int>(std::min<long>(long{area.y} + area.h, surface->h));
    if (ax1 <= ax0 || ay1 <= ay0) return;
    // Black beside the picture and the panel, and above and below them.
    const int right = l.panel.w > 0 ? l.panel.x + l.panel.w : l.picture.x + l.picture.w;
    const Uint32 black = SDL_MapRGB(f, 0, 0, 0);
    const int top = std::clamp(l.picture.y, ay0, ay1), bottom = std::clamp(l.picture.y + l.picture.h, top, ay1);
    const int left = std::clamp(l.picture.x, ax0, ax1), end = std::clamp(right, left, ax1);
    const SDL_Rect margins[] = {
        {ax0, ay0, ax1 - ax0, top - ay0},
        {ax0, bottom, ax1 - ax0, ay1 - bottom},
        {ax0, top, left - ax0, bottom - top},
        {end, top, ax1 - end, bottom - top},
    };
    for (const SDL_Rect& m : margins) {
        if (m.w > 0 && m.h > 0) SDL_FillRect(surface, &m, black);
    }
    const int x0 = left, x1 = std::clamp(l.picture.x + l.picture.w, x0, ax1);
    if (bottom <= top || x1 <= x0) return;
    // The picture's columns under x0..x1.
    const int c0 = (x0 - l.picture.x) / s, c1 = (x1 - l.picture.x + s - 1) / s;
    const auto& rgb = core_.image().rgb;
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    const auto line = [&](int y) { return reinterpret_cast<Uint32*>(pixels + static_cast<std::ptrdiff_t>(y) * surface->pitch); };
    const int rs = f->Rshift, gs = f->Gshift, bs = f->Bshift;
    const Uint32 opaque = f->Amask;
    row_.resize(static_cast<std::size_t>(c1 - c0));
    for (int y = top; y < bottom;) {
        const int k = (y - l.picture.y) / s;  // the picture's row
        const int next = std::min(bottom, l.picture.y + (k + 1) * s);
        const std::uint8_t* from = &rgb[(static_cast<std::size_t>(shown.y + k) * kWidth + shown.x + c0) * 3];
        if (rs == 16 && gs == 8 && bs == 0) {  // the common layout, in a loop the compiler widens
            for (Uint32& p : row_) {
                p = (Uint32{from[0]} << 16) | (Uint32{from[1]} << 8) | Uint32{from[2]} | opaque;
                from += 3;
            }
        } else {
            for (Uint32& p : row_) {
                p = (Uint32{from[0]} << rs) | (Uint32{from[1]} << gs) | (Uint32{from[2]} << bs) | opaque;
                from += 3;
            }
        }
        Uint32* to = line(y);
        if (s == 1) {
            std::memcpy(to + x0, row_.data(), static_cast<std::size_t>(x1 - x0) * 4);
        } else {
            for (int c = c0, x = l.picture.x + c0 * s; c < c1; ++c, x += s) {
                const Uint32 p = row_[static_cast<std::size_t>(c - c0)];
                for (int i = std::max(x, x0), last = std::min(x + s, x1); i < last; ++i) to[i] = p;
            }
        }
        for (int r = y + 1; r < next; ++r) std::memcpy(line(r) + x0, to + x0, static_cast<std::size_t>(x1 - x0) * 4);
        y = next;
    }
}

void WindowFrontend::present(pc98::Machine& m) {
    show_message();
    changed_rows_.clear();
    // Written directly, a row goes to the screen from the first to the last
    // 16 pixels of the part shown that differ from what it showed (kept
    // since the last whole picture), looked for where it was composed anew.
    const ScreenRect before = source();
    const bool changed = core_.present(m, [&](int first, int count) {
        const SDL_Rect area{0, first, kWidth, count};
        const auto& rgb = core_.image().rgb;
        if (!direct_) {
            upload(texture_.get(), area, &rgb[static_cast<std::size_t>(first) * kWidth * 3], kWidth * 3);
            changed_rows_.push_back(area);
            return;
        }
        constexpr std::size_t kRow = kWidth * 3, kStep = 16 * 3;
        const std::size_t lo = static_cast<std::size_t>(before.x / 16) * kStep;
        const std::size_t hi = std::min(static_cast<std::size_t>((before.x + before.w + 15) / 16) * kStep, kRow);
        shown_rgb_.resize(rgb.size());
        for (int y = std::max(first, before.y), end = std::min(first + count, before.y + before.h); y < end; ++y) {
            const auto [x0, x1] = core_.composed_pixels(y);
            if (x1 <= x0) continue;
            std::size_t a = std::max(lo, static_cast<std::size_t>(x0 / 16) * kStep);
            std::size_t b = std::min(hi, static_cast<std::size_t>((x1 + 15) / 16) * kStep);
            if (b <= a) continue;
            const std::uint8_t* now = &rgb[static_cast<std::size_t>(y) * kRow];
            std::uint8_t* was = &shown_rgb_[static_cast<std::size_t>(y) * kRow];
            const auto same = [&](std::size_t at) {  // 16 pixels, as six words
                std::uint64_t p[kStep / 8], q[kStep / 8];
                std::memcpy(p, now + at, kStep), std::memcpy(q, was + at, kStep);
                std::uint64_t differ = 0;
                for (std::size_t i = 0; i < kStep / 8; ++i) differ |= p[i] ^ q[i];
                return differ == 0;
            };
            while (a < b && same(a)) a += kStep;
            if (a == b) continue;
            while (same(b - kStep)) b -= kStep;
            std::memcpy(was + a, now + a, b - a);
            changed_rows_.push_back(SDL_Rect{static_cast<int>(a / 3), y, static_cast<int>((b - a) / 3), 1});
        }
    });
    follow_calculator();
    const ScreenRect shown = source();
    bool panel_changed = false;
    if (view_.panel() && panel_.draw(font_, shown.h, panel_rgb_)) {
        const SDL_Rect area{0, 0, TapePanel::kWidth, shown.h};
        upload(panel_texture_.get(), area, panel_rgb_.data(), TapePanel::kWidth * 3);
        panel_changed = true;
    }
    if (!changed && !expose_ && !panel_changed) return;
    const WindowLayout l = current_layout();
    // Only the bands of the window that changed are drawn and sent to the
    // screen, where the window has a surface of its own; else all of it.
    if (window_surface_ && !expose_ && !help_.shown() && !settings_.aspect) {
        present_bands(l, shown, panel_changed);
    } else {
        if (direct_) {
            SDL_RenderFlush(renderer_.get());
            draw_picture(l, shown, SDL_Rect{0, 0, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()});
            shown_rgb_ = core_.image().rgb;
        } else {
            const SDL_Rect from = rect_of(shown);
            SDL_RenderClear(renderer_.get());
            SDL_RenderCopy(renderer_.get(), texture_.get(), &from, &l.picture);
        }
        if (view_.panel()) {
            const SDL_Rect area{0, 0, TapePanel::kWidth, shown.h};
            SDL_RenderCopy(renderer_.get(), panel_texture_.get(), &area, &l.panel);
        }
        present_help(l, std::nullopt);
        SDL_RenderPresent(renderer_.get());
    }
    expose_ = false;
    last_frame_ms_ = SDL_GetTicks64();
}

void WindowFrontend::set_icon() {
    // SDL copies the pixels; the surface only lends them.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(kWindowIcon), kWindowIconSize,
                                                           kWindowIconSize, 32, kWindowIconSize * 4,
                                                           SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr) return;
    SDL_SetWindowIcon(window_.get(), icon);
    SDL_FreeSurface(icon);
}

void WindowFrontend::play_sound(pc98::Machine& m) {
    const std::vector<pc98::BeepEvent>& changes = core_.take_sound(m);
    if (!changes.empty() || synth_.sounding()) audio_.play(synth_.take(changes, m.clock().now()));
    audio_.idle();
}

bool WindowFrontend::type_next_key(pc98::Machine& m, pc98::Micros deadline) {
    // The script's waits pass in real time: the window sleeps through them.
    const bool typed = core_.poll(m, deadline).kind == FrontendCore::Poll::Kind::Typed;
    if (typed && panel_.back() > 0) {
        panel_.show_newest();  // a key taken: the tape at its newest line again
        expose_ = true;
    }
    show_paste_state();
    return typed;
}

void WindowFrontend::read_events() {
    SDL_Event e;
    if (!display_wait_) {
        while (!closing_ && SDL_PollEvent(&e) == 1) handle(e);
        return;
    }
    // SDL's pump reads the connection until it is dry, a dozen reads even
    // when nothing came: only when something did.
    if (display_wait_->pending()) SDL_PumpEvents();
    while (!closing_ && take_event(e)) handle(e);
}

bool WindowFrontend::take_event(SDL_Event& e) {
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        if (e.type != SDL_POLLSENTINEL) return true;
    }
    return false;
}

void WindowFrontend::idle(pc98::Machine& m, pc98::Micros deadline) {
    if (x11_) pass_over_vanished_requestors();
    // Events first, also while keys are typed in a row (a long paste): a
    // close or a signal ends the run at once, through the machine's stop.
    read_events();
    if (closing_) {
        m.request_stop();
        return;
    }
    play_sound(m);
    const bool in_a_row = core_.typing_in_a_row();
    if (!in_a_row || SDL_GetTicks64() - last_frame_ms_ >= kFrameMs) present(m);
    if (type_next_key(m, deadline)) return;
    if (in_a_row) present(m);

    pc98::Micros until = core_.sleep_until(m, deadline);
    // A tone still sounding is fed slice by slice, and the audio device is
    // closed after its quiet while.
    if (synth_.sounding() || audio_.is_open()) until = std::min(until, deadline);
    for (;;) {
        SDL_Event e;
        if (!next_event(e, m, until)) break;
        handle(e);
        if (closing_) {
            m.request_stop();
            return;
        }
        if (core_.typing_in_a_row() || expose_) {
            if (type_next_key(m, deadline)) return;
            if (expose_) present(m);
        }
    }
    if (closing_) m.request_stop();
}

bool WindowFrontend::next_event(SDL_Event& e, pc98::Machine& m, pc98::Micros until) {
    const auto left_ms = [&] {
        const pc98::Micros left = until - m.clock().now();
        return left > 0 ? static_cast<int>((left + 999) / 1000) : 0;
    };
    if (!display_wait_) {
        if (until == kNoDeadline) return SDL_WaitEvent(&e) == 1;
        const int ms = left_ms();
        return (ms > 0 ? SDL_WaitEventTimeout(&e, ms) : SDL_PollEvent(&e)) == 1;
    }
    // Right after SDL's pump the connection is flushed and read dry: the
    // wait can begin; else only once nothing is pending.
    for (bool pumped = false;;) {
        if (take_event(e)) return true;
        if (!pumped && display_wait_->pending()) {
            SDL_PumpEvents();
            pumped = true;
            continue;
        }
        const int ms = until == kNoDeadline ? -1 : left_ms();
        if (ms == 0) return false;
        switch (display_wait_->wait(ms)) {
        case DisplayWait::Woken::Ready:
            SDL_PumpEvents();
            pumped = true;
            break;
        case DisplayWait::Woken::Held:
            pumped = true;  // as good as: nothing for SDL, and the connection read dry
            break;
        case DisplayWait::Woken::Timeout:
            return false;
        case DisplayWait::Woken::Stop:
            closing_ = true;  // a stop signal: the run sequence gives its status
            return false;
        }
    }
}

void WindowFrontend::start(pc98::Machine& m) {
    m.clock().use_real();
    m.set_idle_slice(kIdleSlice);
}

void WindowFrontend::finish(pc98::Machine& m) {
    core_.finish(m);
    play_sound(m);
    save_window_scales(settings_.state_file, view_.kept(), &messages_);
    audio_.drain();
}

void WindowFrontend::handle(const SDL_Event& event) {
    // The pointer in the window's pixels.
    SDL_Event e = event;
    if (pixels_per_point_ > 1) {
        if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
            e.button.x *= pixels_per_point_;
            e.button.y *= pixels_per_point_;
        } else if (e.type == SDL_MOUSEMOTION) {
            e.motion.x *= pixels_per_point_;
            e.motion.y *= pixels_per_point_;
        }
    }
    if (x11_ && x_window_gone()) {
        closing_ = true;  // as a close
        return;
    }
    if (stop_notice_ && stop_notice_->is(e)) {
        closing_ = true;  // a stop signal: the run sequence gives its status
        return;
    }
    switch (e.type) {
    case SDL_QUIT:
        closing_ = true;
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            closing_ = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            view_.resized(SDL_Point{e.window.data1 * pixels_per_point_, e.window.data2 * pixels_per_point_});
            expose_ = true;
            break;
        case SDL_WINDOWEVENT_LEAVE:
            help_pointer(e);
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            // Destroyed by another client, it is unmapped first.
            if (x11_ && !x_window_exists()) closing_ = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            expose_ = true;
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
        if (!is_modifier_key(e.key.keysym.sym)) dismiss_message();
        key_down(e.key);
        break;
    case SDL_TEXTINPUT:
        if (!help_text(e.text.text)) type_text(e.text.text);
        break;
    case SDL_MOUSEBUTTONDOWN:
        dismiss_message();
        if (help_pointer(e) || tape_pointer(e)) break;
        if (e.button.button == SDL_BUTTON_LEFT) click(e.button.x, e.button.y);
        break;
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
        if (!tape_pointer(e)) help_pointer(e);
        break;
    default:
        break;
    }
}

// The window's own keys, which never reach the machine. True when `k` was one.
bool WindowFrontend::window_key(const SDL_KeyboardEvent& k) {
    const SDL_Keycode sym = k.keysym.sym;
    const auto mods = static_cast<SDL_Keymod>(k.keysym.mod);
    const bool ctrl = (mods & KMOD_CTRL) != 0, alt = (mods & KMOD_ALT) != 0, shift = (mods & KMOD_SHIFT) != 0;
    const bool first = k.repeat == 0;
    if (alt && !ctrl && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)) {
        if (first) {
            SDL_Point size{};
            SDL_GetWindowSize(window_.get(), &size.x, &size.y);
            apply(view_.toggle_fullscreen(SDL_Point{size.x * pixels_per_point_, size.y * pixels_per_point_}));
        }
        return true;
    }
    if (!ctrl && !alt && (sym == SDLK_F11 || sym == SDLK_F12)) {
        if (first) {
            view_.set_work_area(work_area());
            apply(sym == SDLK_F11 ? view_.toggle_compact() : view_.toggle_panel());
        }
        return true;
    }
    if (ctrl && !alt) {
        // Zoom: Ctrl with +, - or 0, on the main keys or the keypad.
        const int step = sym == SDLK_PLUS || sym == SDLK_EQUALS || sym == SDLK_KP_PLUS ? 1
                         : sym == SDLK_MINUS || sym == SDLK_KP_MINUS                 ? -1
                         : sym == SDLK_0 || sym == SDLK_KP_0                         ? 0
                                                                                     : 2;
        if (step != 2) {
            view_.set_work_area(work_area());
            apply(view_.zoom(step));
            return true;
        }
    }
    if (tape_key(k)) return true;
    if (ctrl && !alt && (sym == SDLK_c || sym == SDLK_v)) {
        if (sym == SDLK_c) {
            SDL_SetClipboardText(shift ? panel_.text().c_str() : display_number().c_str());
        } else if (first) {
            paste();
        }
        return true;
    }
    return false;
}

void WindowFrontend::paste() {
    // SDL gives "" alike for no text and for one it could not take (more
    // than the desktop hands over at once): both are said.
    char* text = SDL_GetClipboardText();
    const bool none = text == nullptr || *text == '\0';
    const std::size_t keys = none ? 0 : core_.paste(text);
    SDL_free(text);
    if (none) {
        messages_ << "zqcalc: "
                  << _("the clipboard could not be read: it holds no text, or one too large to be handed "
                       "over; nothing was pasted")
                  << "\n";
    }
    if (keys > FrontendCore::kPasteLimit) {
        messages_ << "zqcalc: "
                  << format(_("the clipboard holds {1} keys; only the first {2} are typed"),
                            {std::to_string(keys), std::to_string(FrontendCore::kPasteLimit)})
                  << "\n";
    }
    show_paste_state();
}

void WindowFrontend::show_paste_state() {
    if (core_.paste_cut() == title_cut_) return;
    title_cut_ = core_.paste_cut();
    const std::string cut =
        format(_("zqcalc (paste cut to its first {1} keys; ESC stops it)"), {std::to_string(FrontendCore::kPasteLimit)});
    SDL_SetWindowTitle(window_.get(), title_cut_ ? cut.c_str() : kTitle);
}

void WindowFrontend::key_down(const SDL_KeyboardEvent& k) {
    if (help_key(k) || window_key(k)) {
        drop_following_text();
        return;
    }
    // Under CTRL no text comes: the layout's letter of the key stands for it.
    const SDL_Keymod mods = static_cast<SDL_Keymod>(k.keysym.mod);
    const SDL_Keycode sym = k.keysym.sym;
    const char letter = (mods & KMOD_CTRL) != 0 && sym >= SDLK_a && sym <= SDLK_z ? static_cast<char>(sym) : 0;
    const std::string_view typed = letter != 0 ? std::string_view(&letter, 1) : std::string_view();
    if (core_.host_key(place_of_scancode(k.keysym.scancode), typed, modifiers_of(mods), k.repeat != 0).calculators) {
        drop_following_text();  // the keypad's digits, a kana key's letter
    }
    show_paste_state();  // ESC may have stopped a paste
}

void WindowFrontend::type_text(std::string_view utf8) {
    const KeyModifiers mods = modifiers_of(SDL_GetModState());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t n = std::min(utf8_sequence_length(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        core_.host_key(std::nullopt, utf8.substr(i, n), mods, false);
        i += n;
    }
}

void WindowFrontend::drop_following_text() {
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 && next.type == SDL_TEXTINPUT) {
        SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
    }
}

WindowLayout WindowFrontend::current_layout() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
    return view_.layout(SDL_Point{w, h});
}

void WindowFrontend::click(int x, int y) {
    const ScreenRect shown = source();
    const WindowLayout l = current_layout();
    if (x < l.picture.x || y < l.picture.y || x >= l.picture.x + l.picture.w || y >= l.picture.y + l.picture.h) return;
    const int button = button_at(shown.x + (x - l.picture.x) * shown.w / l.picture.w,
                                 shown.y + (y - l.picture.y) * shown.h / l.picture.h);
    if (const auto code = key_of_button(button)) core_.press(*code);
}

}  // namespace host
