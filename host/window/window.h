// The window frontend: the composed screen in an SDL2 window at an integer
// scale, host keys and mouse clicks typed as PC-9801 keys, the beeper through
// the host's audio. The machine runs in real time; whenever the program polls
// an empty key buffer the window shows what changed, then sleeps on the event
// queue until a key comes or the poll's deadline passes, so an idle
// calculator costs next to nothing.
#pragma once

#include <SDL.h>

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/composer.h"
#include "host/frontend.h"
#include "host/window/sound.h"

namespace host {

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
    int scale = 0;        // 0: the largest that fits the display's usable area
    bool aspect = false;  // stretch to 4:3 (640 x 480 per scale)
};

class WindowFrontend : public Frontend {
public:
    // Longest sleep per poll of an empty key buffer: bounds how late the
    // clock display, the idle timer and blinking text are seen.
    static constexpr pc98::Micros kIdleSlice = 100000;
    static constexpr std::uint16_t kEsc = 0x001B;

    // Opens the window (throws WindowUnavailable). The script is typed
    // first (its waits in real time); the snapshot is taken at the first
    // poll after the script is used up.
    WindowFrontend(FrontendInputs inputs, WindowSettings settings);
    ~WindowFrontend() override;
    WindowFrontend(const WindowFrontend&) = delete;
    WindowFrontend& operator=(const WindowFrontend&) = delete;

    // Real time, with sleeps of at most kIdleSlice.
    void start(pc98::Machine& m) override;
    void idle(pc98::Machine& m, pc98::Micros deadline) override;
    // After the program has returned: the last beeps play out.
    void finish(pc98::Machine& m) override;
    // The state line is printed when the window has closed.
    bool state_at_exit() const override { return true; }

    int scale() const { return scale_; }

    // The largest whole scale at which a picture of `width` x `height` fits
    // an area of `area_w` x `area_h` (with room for a title bar), at least 1.
    static int fitting_scale(int area_w, int area_h, int width, int height);

private:
    struct SdlDeleter {
        void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
        void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
        void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    };

    bool type_next_key(pc98::Machine& m);
    void handle(pc98::Machine& m, const SDL_Event& e);
    void key_down(pc98::Machine& m, const SDL_KeyboardEvent& k);
    void click(int x, int y);
    void drop_following_text();
    void present(pc98::Machine& m);
    void play_sound(pc98::Machine& m);

    SdlVideo video_;  // first in, last out
    Composer composer_;
    std::unique_ptr<SDL_Window, SdlDeleter> window_;
    std::unique_ptr<SDL_Renderer, SdlDeleter> renderer_;
    std::unique_ptr<SDL_Texture, SdlDeleter> texture_;
    int scale_ = 1;
    bool expose_ = true;  // the window needs the picture again

    std::vector<ScriptStep> script_;
    std::size_t next_ = 0;
    pc98::Micros wait_end_ = -1;  // end of the script's current wait, -1: none started
    Snapshot script_done_;
    bool script_done_called_ = false;

    std::deque<std::uint16_t> keys_;  // typed on the host, one per poll
    bool kana_ = false;
    bool closing_ = false;
    pc98::Micros last_esc_ = -kIdleSlice;

    BeepSynth synth_;
    AudioOut audio_;
};

}  // namespace host
