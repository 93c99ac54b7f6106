// The browser frontend of one run: the composed screen shown on the page's
// canvas, keys typed on the page and key scripts typed through the page's
// API, the beeper through the page's audio, the paper tape in the page's
// panel. The machine's clock is virtual and follows the page's real time, so
// that a script's {WAIT N} passes at once, as in a headless run, while the
// clock keeps step with the user. Whenever the program polls an empty key
// buffer with nothing left to type, the frontend shows what changed and
// sleeps (the whole program suspended) until a key arrives or the program's
// next deadline passes (the saver's moment, the clock display's next second,
// the next blink of text or the cursor): an idle page without them does not
// wake at all.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "host/composer.h"
#include "host/frontend.h"
#include "host/key_script.h"
#include "host/state_line.h"
#include "host/tape.h"
#include "web/page.h"

namespace web {

class WebFrontend : public host::Frontend {
public:
    // Longest sleep per poll outside the program's key wait.
    static constexpr pc98::Micros kIdleSlice = 100000;

    // The run's inputs (its script is typed first); `last_picture` receives
    // the screen as the program gave it back, when the run has ended.
    WebFrontend(host::FrontendInputs inputs, Page& page, std::vector<std::uint8_t>& last_picture);

    // Virtual time from the host's local time, and the idle slice.
    void start(pc98::Machine& m) override;
    void idle(pc98::Machine& m, pc98::Micros deadline) override;
    // The last frame and sounds, and the picture left behind.
    void finish(pc98::Machine& m) override;

    // A key script, typed after what is still to be typed.
    void type(const std::vector<host::ScriptStep>& steps);
    // A key typed on the page with the BIOS shift byte of its moment. An
    // auto-repeat that comes while keys are still to be typed is dropped,
    // as the calculator drops type-ahead itself.
    void key(std::uint16_t code, std::uint8_t shift, bool repeat);
    bool nothing_to_type() const { return inputs_.empty() && wait_left_ <= 0; }
    // Ends the run as the user's ESC ends it: what is still to be typed is
    // dropped, and the machine types ESC at every poll until the program
    // has ended.
    void end_run();

    // The whole picture with blinking text and the cursor shown, as a
    // screenshot takes it.
    std::vector<std::uint8_t> picture() const;

private:
    struct Input {
        host::ScriptStep step;
        std::uint8_t shift = 0;
    };

    void show(pc98::Machine& m);
    void follow_real_time(pc98::Machine& m);
    void play_sound(pc98::Machine& m);
    bool stopping() const { return machine_ != nullptr && machine_->stop_requested(); }

    host::Font& font_;
    host::Snapshot snapshot_;
    Page& page_;
    std::vector<std::uint8_t>& last_picture_;
    pc98::Machine* machine_ = nullptr;  // the run's, from start()
    host::Composer composer_;
    std::vector<std::uint8_t> rgba_;
    std::deque<Input> inputs_;
    pc98::Micros wait_left_ = 0;
    double last_ms_ = -1;
    // The tape is told of a key with the registers at the wait it was handed
    // over in and at the next one, when the program has taken it.
    host::Tape tape_;
    std::optional<std::uint16_t> handed_;
    host::CalculatorState before_;
};

// RGB pixels as RGBA, opaque.
void rgb_to_rgba(const std::uint8_t* rgb, std::uint8_t* rgba, std::size_t pixels);

}  // namespace web
