// What the window shows and how large: the whole screen or, compact, the
// calculator's window alone; the tape panel beside it or not; full screen or
// not; at a whole scale kept per view (ViewScales) and never larger than the
// desktop's work area allows. Where the picture and the panel lie in a window
// of a given size, and how far the compact window moves when the calculator
// moves on the screen. It calls no SDL: the frontend gives it the desktop's
// work area and carries out the changes it answers.
#pragma once

#include <SDL_rect.h>

#include <optional>

#include "host/pointer_and_clipboard.h"
#include "host/window/window_state.h"

namespace host {

// Where the picture and the tape panel go in a window of a given size: the
// largest whole scale at which both fit (at least 1), centred.
struct WindowLayout {
    int scale = 1;
    SDL_Rect picture{};
    SDL_Rect panel{};  // zero width without the panel
};

// What the window is to do after a change of view.
struct WindowChange {
    std::optional<bool> fullscreen;  // to enter (true) or leave full screen
    std::optional<SDL_Point> size;   // the window's new size
    SDL_Point least{};               // its least size
    SDL_Point move_by{};             // its client area's move on the desktop
};

class WindowView {
public:
    // `calculator`: the calculator's window on the screen now.
    WindowView(ViewScales scales, bool compact, bool aspect, SDL_Point work_area, ScreenRect calculator);

    ScreenRect source() const;  // the part of the screen the window shows
    int scale() const { return scale_; }
    bool compact() const { return compact_; }
    bool panel() const { return panel_; }
    bool fullscreen() const { return fullscreen_; }
    SDL_Point size() const;   // the window's size at the view's scale
    SDL_Point least() const;  // and at scale 1
    WindowLayout layout(SDL_Point window) const;
    // What the next run takes.
    KeptScales kept() const { return scales_.kept(); }

    // The scale --scale asked for when it did not fit and was lowered; once.
    std::optional<int> take_lowered();

    // The desktop's work area (the screen less its panels).
    void set_work_area(SDL_Point area) { area_ = area; }
    // The window has `factor` pixels to a point of the desktop (a high-DPI
    // output): the work area in pixels, and a first run's scale at least the factor.
    void use_pixels(SDL_Point area, int factor);
    // F11, F12, Alt+Enter. `window`: the window's size now.
    WindowChange toggle_compact();
    WindowChange toggle_panel();
    WindowChange toggle_fullscreen(SDL_Point window);
    // Ctrl+plus (1), Ctrl+minus (-1): one scale larger, up to what fits, or
    // smaller, down to 1; Ctrl+0 (0): the first run's scale. Kept for the view.
    WindowChange zoom(int step);
    // The window at the view's size.
    WindowChange fitted();
    // The window was resized to `window` (by the user or by a change).
    void resized(SDL_Point window);
    // The calculator is at `calculator` now. When it moved and the compact
    // window shows it, how far the window is to move (window pixels).
    std::optional<SDL_Point> follow(ScreenRect calculator);

    // The size of a picture of `w` x `h` machine pixels (and the panel beside
    // it if `panel`) at `scale`; `aspect` stretches it to 4:3.
    static SDL_Point content_size(int w, int h, bool aspect, bool panel, int scale);
    static WindowLayout layout(SDL_Point window, int w, int h, bool aspect, bool panel);

private:
    int view_scale();  // the scale the current view opens at
    WindowChange fit();
    int stretched(int h) const { return aspect_ ? h * 6 / 5 : h; }

    ViewScales scales_;
    bool compact_, aspect_;
    SDL_Point area_;
    ScreenRect calculator_;
    bool panel_ = false, fullscreen_ = false;
    int scale_ = 1;
    std::optional<SDL_Point> windowed_size_;  // the size before full screen
    std::optional<int> lowered_;
    bool lowered_said_ = false;
    bool followed_ = false;
};

}  // namespace host
