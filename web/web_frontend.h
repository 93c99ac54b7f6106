// The browser frontend: the composed screen shown on the page's canvas,
// keys typed on the page and key scripts typed through the page's API, the
// beeper through the page's audio. The machine's clock is virtual and follows
// the page's real time, so that a script's {WAIT N} passes at once, as in a
// headless run, while the clock keeps step with the user. Whenever the
// program polls an empty key buffer with nothing left to type, the frontend
// shows what changed and sleeps (the whole program suspended) until a key
// arrives or the poll's deadline passes: an idle page costs next to nothing.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "host/composer.h"
#include "host/key_script.h"
#include "pc98/machine.h"
#include "web/page.h"

namespace web {

class WebFrontend : public pc98::Frontend {
public:
    // Longest sleep per poll: bounds how late the clock display, the idle
    // timer and blinking text are seen.
    static constexpr pc98::Micros kIdleSlice = 100000;

    WebFrontend(host::Font& font, Page& page);

    void idle(pc98::Machine& m, pc98::Micros deadline) override;

    // A key script, typed after what is still to be typed.
    void type(const std::vector<host::ScriptStep>& steps);
    // A key typed on the page with the BIOS shift byte of its moment. An
    // auto-repeat that comes while keys are still to be typed is dropped,
    // as the calculator drops type-ahead itself.
    void key(std::uint16_t code, std::uint8_t shift, bool repeat);
    bool nothing_to_type() const { return inputs_.empty() && wait_left_ <= 0; }
    // Ends the run as the user's ESC ends it: what is still to be typed is
    // dropped, and ESC is typed at every poll until the program has ended.
    void end_run();

    // A new run on a fresh machine: its first picture is composed whole.
    void begin_run() {
        composer_.emplace(font_);
        ending_ = false;
    }
    // Shows what changed on the screen (after the program's end, the screen
    // as it was given back).
    void show(pc98::Machine& m);

    // The frame as shown (RGBA, 640 x 400), and the whole picture with
    // blinking text and the cursor shown, as a screenshot takes it.
    const std::vector<std::uint8_t>& frame() const { return rgba_; }
    std::vector<std::uint8_t> picture(const pc98::Machine& m) const;

private:
    struct Input {
        host::ScriptStep step;
        std::uint8_t shift = 0;
    };

    void follow_real_time(pc98::Machine& m);
    void play_sound(pc98::Machine& m);

    host::Font& font_;
    Page& page_;
    std::optional<host::Composer> composer_;
    std::vector<std::uint8_t> rgba_;
    std::deque<Input> inputs_;
    pc98::Micros wait_left_ = 0;
    double last_ms_ = -1;
    bool ending_ = false;
};

// RGB pixels as RGBA, opaque.
void rgb_to_rgba(const std::uint8_t* rgb, std::uint8_t* rgba, std::size_t pixels);

}  // namespace web
