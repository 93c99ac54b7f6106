// The window frontend: the composed screen (or, compact, the calculator's
// window alone) in a resizable SDL2 window at a whole scale, centred on a
// black background, the tape panel beside it on request; host keys and mouse
// clicks typed as PC-9801 keys, the beeper through the host's audio. The
// machine runs in real time; whenever the program polls an empty key buffer
// the window reads its events, shows what changed, then sleeps on the event
// queue until an event comes or the program's next deadline passes (the
// saver's moment, the clock display's next second; the blink of text or the
// cursor, and a sound being played, wake it too), so an idle calculator
// wakes only when something is to be shown. Drawn by SDL's software renderer into
// the window's own surface: a 640 x 400 picture needs no 3D library.
#pragma once

#include <SDL.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/composer.h"
#include "host/frontend.h"
#include "host/frontend_core.h"
#include "host/pointer_and_clipboard.h"
#include "host/window/display_wait.h"
#include "host/window/help_overlay.h"
#include "host/window/sound.h"
#include "host/window/stop_notice.h"
#include "host/window/tape_panel.h"
#include "host/window/window_slot.h"
#include "host/window/window_state.h"
#include "host/window/window_messages.h"
#include "host/window/window_put.h"
#include "host/window/window_view.h"

namespace host {

class Font;

// SDL could not give a window (no display, or the display refused).
class WindowUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// SDL's video and event subsystems for the lifetime of the object.
class SdlVideo {
public:
    SdlVideo();  // throws WindowUnavailable with SDL's reason
    ~SdlVideo();
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
};

struct WindowSettings {
    int scale = 0;         // 0: the last run's, else the first run's (window_state.h)
    bool aspect = false;   // stretch to 4:3 (640 x 480 per scale)
    bool compact = false;  // the calculator's window only
    std::filesystem::path state_file;  // where the scale is kept between runs; empty: nowhere
    std::filesystem::path tape_file;   // where the tape roll is kept; empty: nowhere
    std::filesystem::path slot_file;   // the windows open at once (window_slot.h); empty: none
    TextOut* messages = nullptr;  // a paste cut short is reported here
};

// Shift, Ctrl, Alt and the like: no key of their own.
bool is_modifier_key(SDL_Keycode sym);

class WindowFrontend : public Frontend {
public:
    // While keys are typed in a row the picture is shown at most this often.
    static constexpr std::uint64_t kFrameMs = 16;

    // Opens the window (throws WindowUnavailable). The script is typed
    // first (its waits in real time); the snapshot is taken at the first
    // poll after the script is used up.
    WindowFrontend(FrontendInputs inputs, WindowSettings settings);
    ~WindowFrontend() override;
    WindowFrontend(const WindowFrontend&) = delete;
    WindowFrontend& operator=(const WindowFrontend&) = delete;

    FrontendCore* core() override { return &core_; }
    // Real time; the idle slice (also the longest sleep while a sound plays).
    void start(pc98::Machine& m) override;
    void idle(pc98::Machine& m, pc98::Micros deadline) override;
    // After the program has returned: the last beeps play out, the scale is kept.
    void finish(pc98::Machine& m) override;
    // The state line is printed when the window has closed.
    bool state_at_exit() const override { return true; }

    int scale() const { return view_.scale(); }

private:
    struct SdlDeleter {
        void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
        void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
        void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    };

    ScreenRect source() const { return view_.source(); }
    bool type_next_key(pc98::Machine& m, pc98::Micros deadline);
    void read_events();
    bool take_event(SDL_Event& e);  // from SDL's queue, without a pump
    // The next event, sleeping up to the machine time `until` (kNoDeadline:
    // until one comes); false at `until` or on a stop signal (closing_).
    bool next_event(SDL_Event& e, pc98::Machine& m, pc98::Micros until);
    void handle(const SDL_Event& e);
    void key_down(const SDL_KeyboardEvent& k);
    void type_text(std::string_view utf8);
    bool window_key(const SDL_KeyboardEvent& k);
    void paste();
    void show_paste_state();
    void click(int x, int y);
    void drop_following_text();
    void present(pc98::Machine& m);
    // `area` of the texture from RGB rows `pitch` bytes apart.
    void upload(SDL_Texture* texture, const SDL_Rect& area, const std::uint8_t* rgb, int pitch);
    void follow_calculator();
    SDL_Point work_area() const;  // in pixels
    SDL_Point points(SDL_Point pixels) const;  // the desktop's units for a size in pixels
    void apply(const WindowChange& change);
    void say_lowered_scale();
    void show_message();     // the newest warning over the picture
    void dismiss_message();  // a key or a click: gone
    bool movable() const;    // the desktop lets the window be placed (not native Wayland)
    void set_icon();
    void play_sound(pc98::Machine& m);
    // The tape panel's own keys and pointer (host/window/window_tape.cpp);
    // true when the event was one.
    bool tape_key(const SDL_KeyboardEvent& k);
    bool tape_pointer(const SDL_Event& e);
    // The help and the buttons' tips (host/window/window_help.cpp).
    bool help_key(const SDL_KeyboardEvent& k);
    bool help_text(const char* utf8);
    bool help_pointer(const SDL_Event& e);
    // The help's canvas lies on the picture's pixels: its corner, less than a scale from the window's.
    static SDL_Point help_origin(const WindowLayout& l);
    // Over the whole window, or over one band of it (whole pixels of the picture).
    void present_help(const WindowLayout& l, std::optional<SDL_Rect> band);
    void present_bands(const WindowLayout& l, const ScreenRect& shown, bool panel_changed);
    // The picture's part in `area` of the window straight into its surface,
    // scaled, and the black beside it; the panel's part left as it is.
    void draw_picture(const WindowLayout& l, const ScreenRect& shown, const SDL_Rect& area);
    WindowLayout current_layout() const;

    SdlVideo video_;  // first in, last out
    int stop_fd_;
    std::optional<DisplayWait> display_wait_;  // the window's own sleep (X11)
    std::optional<StopNotice> stop_notice_;    // else SDL's, woken by this
    Font& font_;
    std::unique_ptr<SDL_Window, SdlDeleter> window_;
    std::unique_ptr<SDL_Renderer, SdlDeleter> renderer_;
    std::unique_ptr<SDL_Texture, SdlDeleter> texture_;
    std::unique_ptr<SDL_Texture, SdlDeleter> panel_texture_;
    std::unique_ptr<SDL_Texture, SdlDeleter> help_texture_;
    std::optional<WindowPut> put_;  // the changed bands sent without a round trip (X11)
    SDL_Point help_size_{};
    HelpOverlay help_;
    std::vector<std::uint8_t> help_rgba_;
    WindowSettings settings_;
    WindowMessages messages_;  // the warnings, shown in the window too
    WindowSlot slot_;
    WindowView view_;
    bool expose_ = true;  // the window needs the picture again
    bool window_surface_ = false;  // drawn into the window's own surface
    bool direct_ = false;          // the picture written into it by draw_picture(), not by the renderer
    int pixels_per_point_ = 1;     // a high-DPI output's scale (native Wayland)
    Uint32 texture_format_ = SDL_PIXELFORMAT_RGB888;
    std::vector<SDL_Rect> changed_rows_;  // the screen's parts of rows changed since the last picture
    std::vector<Uint32> row_;             // draw_picture()'s row in the surface's format
    std::vector<std::uint8_t> shown_rgb_; // the composer's picture as the surface last showed it (RGB rows)
    std::uint64_t last_frame_ms_ = 0;

    bool closing_ = false;
    bool x11_ = false;
    bool title_cut_ = false;  // the title says a paste was cut
    std::deque<std::string> cut_;  // the roll's lines cut last, for the undo

    TapePanel panel_;
    std::optional<int> drag_from_;  // a drag on the panel: where it began (window pixels)
    int drag_back_ = 0;             // and how far back the panel was then
    std::vector<std::uint8_t> panel_rgb_;
    FrontendCore core_;  // after the panel its tape writes into

    BeepSynth synth_;
    AudioOut audio_;
};

}  // namespace host
