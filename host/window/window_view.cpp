#include "host/window/window_view.h"

#include <algorithm>

#include "host/composer.h"
#include "host/window/tape_panel.h"

namespace host {

WindowView::WindowView(ViewScales scales, bool compact, bool aspect, SDL_Point work_area, ScreenRect calculator)
    : scales_(std::move(scales)), compact_(compact), aspect_(aspect), area_(work_area), calculator_(calculator) {
    scale_ = view_scale();
}

ScreenRect WindowView::source() const {
    return compact_ ? ScreenRect{calculator_.x, calculator_.y, calculator_.w, calculator_.h}
                    : ScreenRect{0, 0, kWidth, kHeight};
}

SDL_Point WindowView::content_size(int w, int h, bool aspect, bool panel, int scale) {
    return SDL_Point{(w + (panel ? TapePanel::kWidth : 0)) * scale, (aspect ? h * 6 / 5 : h) * scale};
}

WindowLayout WindowView::layout(SDL_Point window, int w, int h, bool aspect, bool panel) {
    WindowLayout l;
    for (int s = 2; s <= 64; ++s) {
        const SDL_Point size = content_size(w, h, aspect, panel, s);
        if (size.x > window.x || size.y > window.y) break;
        l.scale = s;
    }
    const SDL_Point size = content_size(w, h, aspect, panel, l.scale);
    const int left = (window.x - size.x) / 2, top = (window.y - size.y) / 2;
    l.picture = SDL_Rect{left, top, w * l.scale, size.y};
    if (panel) l.panel = SDL_Rect{left + w * l.scale, top, TapePanel::kWidth * l.scale, size.y};
    return l;
}

SDL_Point WindowView::size() const {
    const ScreenRect shown = source();
    return content_size(shown.w, shown.h, aspect_, panel_, scale_);
}

SDL_Point WindowView::least() const {
    const ScreenRect shown = source();
    return content_size(shown.w, shown.h, aspect_, panel_, 1);
}

WindowLayout WindowView::layout(SDL_Point window) const {
    const ScreenRect shown = source();
    return layout(window, shown.w, shown.h, aspect_, panel_);
}

int WindowView::view_scale() {
    const SDL_Point one = least();
    const int s = scales_.shown(compact_, area_.x, area_.y, one.x, one.y, stretched(calculator_.h));
    if (const auto asked = scales_.asked(compact_); asked && *asked > s && !lowered_said_) lowered_ = *asked;
    return s;
}

void WindowView::use_pixels(SDL_Point area, int factor) {
    area_ = area;
    scales_.raise_factor(factor);
    scale_ = view_scale();
}

std::optional<int> WindowView::take_lowered() {
    if (!lowered_ || lowered_said_) return std::nullopt;
    lowered_said_ = true;
    return lowered_;
}

WindowChange WindowView::fit() {
    WindowChange c;
    c.least = least();
    if (!fullscreen_) c.size = size();
    return c;
}

WindowChange WindowView::toggle_compact() {
    // The calculator stays where it is on the desktop: the window moves by
    // its place on the screen at the full view's scale.
    const int full_scale = compact_ ? 0 : scale_;
    compact_ = !compact_;
    windowed_size_.reset();  // each view has its own size
    scale_ = view_scale();
    WindowChange c = fit();
    if (!fullscreen_) {
        const int s = compact_ ? full_scale : -scale_;
        c.move_by = SDL_Point{calculator_.x * s, stretched(calculator_.y) * s};
    }
    return c;
}

WindowChange WindowView::toggle_panel() {
    panel_ = !panel_;
    windowed_size_.reset();
    scale_ = view_scale();
    return fit();
}

WindowChange WindowView::toggle_fullscreen(SDL_Point window) {
    WindowChange c;
    c.least = least();
    if (!fullscreen_) windowed_size_ = window;  // back, the window takes the size it had
    fullscreen_ = !fullscreen_;
    c.fullscreen = fullscreen_;
    if (!fullscreen_) c.size = windowed_size_ ? *windowed_size_ : size();
    return c;
}

WindowChange WindowView::zoom(int step) {
    if (step == 0) {
        scales_.forget(compact_);
        scale_ = view_scale();
    } else {
        const SDL_Point one = least();
        const int limit = ViewScales::fitting(area_.x, area_.y, one.x, one.y);
        // From a scale above the limit (a window resized past it), - goes below the limit.
        const int to = std::clamp(scale_ + step, 1, std::max(limit, step < 0 ? scale_ - 1 : 1));
        scales_.choose(compact_, to);
        scale_ = to;
    }
    windowed_size_.reset();
    return fit();
}

WindowChange WindowView::fitted() {
    windowed_size_.reset();
    return fit();
}

void WindowView::resized(SDL_Point window) {
    if (fullscreen_) return;
    const int s = layout(window).scale;
    if (s != scale_) scales_.choose(compact_, s);  // the user resized it
    scale_ = s;
}

std::optional<SDL_Point> WindowView::follow(ScreenRect calculator) {
    const ScreenRect was = calculator_;
    calculator_ = calculator;
    // The first picture's place is where the window opened.
    const bool first = !followed_;
    followed_ = true;
    if (first || !compact_ || fullscreen_ || (was.x == calculator.x && was.y == calculator.y)) return std::nullopt;
    return SDL_Point{(calculator.x - was.x) * scale_, stretched(calculator.y - was.y) * scale_};
}

}  // namespace host
