// The browser frontend of one run: the composed screen shown on the page's
// canvas, keys typed on the page and key scripts typed through the page's
// API, the beeper through the page's audio, the paper tape in the page's
// panel. The machine's clock is virtual and follows the page's real time, so
// that a script's {WAIT N} passes at once, as in a headless run, while the
// clock keeps step with the user. Whenever the program polls an empty key
// buffer with nothing left to type, the frontend hands the page what changed
// and sleeps (the whole program suspended) until the page wakes it or the
// program's next deadline passes (the saver's moment, the clock display's
// next second, the next blink of text or the cursor): an idle page without
// them does not wake at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/frontend.h"
#include "host/frontend_core.h"
#include "host/state_line.h"
#include "web/buttons.h"
#include "web/page.h"

namespace web {

class WebFrontend : public host::Frontend {
public:
    // The run's inputs (its script is typed first); the page's events come
    // through `input`; every key queued is written down in `record`;
    // `last_picture` receives the screen as the program gave it back.
    WebFrontend(host::FrontendInputs inputs, Page& page, PageInput& input, std::string& record,
                std::vector<std::uint8_t>& last_picture);

    host::FrontendCore* core() override { return &core_; }
    // Virtual time from the host's local time, and the idle slice.
    void start(pc98::Machine& m) override;
    void idle(pc98::Machine& m, pc98::Micros deadline) override;
    // The last frame and sounds, and the picture left behind.
    void finish(pc98::Machine& m) override;

    // A key script, typed after what is still to be typed.
    void type(const host::ScriptQueue& steps) {
        if (!stopping()) core_.type(steps);
    }
    // The keys of a pasted text; the number the text holds.
    std::size_t paste(std::string_view utf8) { return stopping() ? 0 : core_.paste(utf8); }
    // The page's events written since the last call, and its clock.
    void take_input();
    // Ends the run as the user's ESC ends it: what is still to be typed is
    // dropped, and the machine types ESC at every poll until the program
    // has ended.
    void end_run();

    // The whole picture with blinking text and the cursor shown, as a
    // screenshot takes it.
    std::vector<std::uint8_t> picture() const;

    // The font has its whole image now: a picture held for a glyph it
    // lacked is shown whole at the next notice.
    void glyphs_complete();

private:
    void show(pc98::Machine& m);
    void sleep(pc98::Machine& m, double ms);
    bool stopping() const { return machine_ != nullptr && machine_->stop_requested(); }

    Page& page_;
    PageInput& input_;
    std::vector<std::uint8_t>& last_picture_;
    const std::string& record_;         // every key handed to the program
    std::size_t recorded_ = 0;          // how much of it the last notice had seen
    host::CalculatorState state_;       // the calculator at the last notice
    std::string live_;
    pc98::Machine* machine_ = nullptr;  // the run's, from start()
    host::FrontendCore core_;
    std::vector<std::uint8_t> rgba_;
    int first_row_ = -1, last_row_ = -1;  // the rows changed since the last notice
    double last_ms_ = -1;
    std::string tape_;  // lines since the last notice
    std::vector<double> beeps_;
    ButtonLabels labels_;
    std::vector<Button> buttons_;
    std::string buttons_json_;
};

// RGB pixels as RGBA, opaque.
void rgb_to_rgba(const std::uint8_t* rgb, std::uint8_t* rgba, std::size_t pixels);

}  // namespace web
