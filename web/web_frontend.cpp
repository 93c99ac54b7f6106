/*
 * Keeps the calculator in step with the page: idle() takes waiting events, has the core poll for
 * the next key, and sleeps only when the poll gives neither a key nor a pause. On the way to
 * sleep, show() gathers changed rows and beeps, and sleep() adds tape, spoken text and buttons to
 * make one notice. Once woken, take_input() moves the virtual clock on and hands the page's events
 * to the core. The row marks, tape_ and beeps_ build up between notices and are emptied by each
 * sleep. Until start() has set machine_, the page's time is ignored.
 */
#include "web/web_frontend.h"

#include <algorithm>

#include "host/announcement.h"
#include "host/deadlines.h"
#include "host/key_help.h"
#include "host/pointer_and_clipboard.h"
#include "host/program_data.h"
#include "host/state_line.h"

namespace web {

void rgb_to_rgba(const std::uint8_t* rgb, std::uint8_t* rgba, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i) {
        rgba[4 * i] = rgb[3 * i];
        rgba[4 * i + 1] = rgb[3 * i + 1];
        rgba[4 * i + 2] = rgb[3 * i + 2];
        rgba[4 * i + 3] = 0xFF;
    }
}

// tape_ is declared after core_, so it does not exist yet while core_ is built: the tape callback
// may run only once construction is over. The callback also holds `this`, so the object must stay
// at one address.
WebFrontend::WebFrontend(host::FrontendInputs inputs, Page& page, PageInput& input, std::string& record,
                         std::vector<std::uint8_t>& last_picture)
    : page_(page),
      input_(input),
      last_picture_(last_picture),
      record_(record),
      core_(std::move(inputs), host::FrontendCore::Settings{.esc_after_script = false,
                                                            .tape_panel =
                                                                [this](std::string_view line) {
                                                                    tape_ += line;
                                                                    tape_ += '\n';
                                                                },
                                                            .record = &record}),
      rgba_(static_cast<std::size_t>(host::kWidth) * host::kHeight * 4) {}

void WebFrontend::start(pc98::Machine& m) {
    machine_ = &m;
    m.clock().use_virtual(pc98::Clock::host_local_time());
    m.set_idle_slice(host::kIdleSlice);
}

void WebFrontend::take_input() {
    if (machine_ != nullptr && input_.now_ms >= 0) {
        // The first reading only sets the starting point. After that the difference is added in
        // microseconds: 1000.0 then 1016.5 ms advances the clock by 16500.
        if (last_ms_ >= 0 && input_.now_ms > last_ms_) {
            machine_->clock().advance(static_cast<pc98::Micros>((input_.now_ms - last_ms_) * 1000.0));
        }
        // Keeping the larger value means a reading that goes back moves nothing, and no stretch of
        // time is counted twice.
        last_ms_ = std::max(last_ms_, input_.now_ms);
    }
    // The count comes from memory the page writes, so it is held to the array's bounds before it
    // is used as one.
    const int count = std::clamp(input_.count, 0, PageInput::kEvents);
    for (int i = 0; i < count; ++i) {
        PageEvent& e = input_.events[i];
        e.taken = 0;
        // Once a stop is requested, events are still used up but reported as not taken.
        if (stopping()) continue;
        if (e.kind == PageEvent::kPress) {
            core_.press(static_cast<std::uint16_t>(e.code));
            e.taken = 1;
        } else if (e.kind == PageEvent::kKey) {
            e.place[sizeof e.place - 1] = 0;
            e.typed[sizeof e.typed - 1] = 0;
            const host::KeyModifiers mods{.shift = e.shift != 0, .caps = e.caps != 0, .grph = e.alt != 0, .ctrl = e.ctrl != 0};
            const auto taken = core_.host_key(host::place_of_name(e.place), e.typed, mods, e.repeat != 0);
            // The browser keeps every key the calculator has no use for
            // (reload, find, print, full screen); ESC ends and restarts it.
            constexpr std::uint16_t kEsc = 0x001B;
            e.taken = taken.queued ? (host::calculator_takes(*taken.queued) || *taken.queued == kEsc) : taken.calculators;
        }
    }
    input_.count = 0;
}

void WebFrontend::end_run() {
    core_.drop_input();
    if (machine_ != nullptr) machine_->request_stop();
}

void WebFrontend::show(pc98::Machine& m) {
    const auto& rgb = core_.image().rgb;
    core_.present(m, [&](int first, int count) {
        const std::size_t at = static_cast<std::size_t>(first) * host::kWidth;
        rgb_to_rgba(&rgb[at * 3], &rgba_[at * 4], static_cast<std::size_t>(count) * host::kWidth);
        // The band is the union of all changed runs, gaps included: 10 rows from 32 and 5 from 100
        // give 32 to 104, last row inclusive.
        if (first_row_ < 0 || first < first_row_) first_row_ = first;
        last_row_ = std::max(last_row_, first + count - 1);
    });
    // A glyph the font's first part lacks was drawn blank: no row goes to
    // the page until the whole image has come.
    if (core_.font().lacking()) first_row_ = last_row_ = -1;
    const std::vector<pc98::BeepEvent>& beeps = core_.take_sound(m);
    for (const auto& b : beeps) {
        // Pairs of time and state, timed from the batch's first event: on at 5000 and off at 5250
        // become 0, 1, 250, 0.
        beeps_.push_back(static_cast<double>(b.time - beeps.front().time));
        beeps_.push_back(b.on ? 1 : 0);
    }
}

std::vector<std::uint8_t> WebFrontend::picture() const {
    std::vector<std::uint8_t> out(rgba_.size());
    if (machine_ == nullptr) return out;
    // A composer of its own leaves the core's image, and its record of what has changed, as they
    // were.
    host::Composer composer(core_.font());
    const host::Image& image = composer.compose(host::screen_state(machine_->video()));
    rgb_to_rgba(image.rgb.data(), out.data(), out.size() / 4);
    return out;
}

void WebFrontend::glyphs_complete() {
    // Asked before complete(), which may change the answer. show() threw away the row marks while
    // glyphs were lacking, so only a redraw brings those rows to the page.
    const bool held = core_.font().lacking();
    core_.font().complete();
    if (held) core_.redraw();
}

void WebFrontend::sleep(pc98::Machine& m, double ms) {
    show(m);
    PageNotice n;
    n.rgba = rgba_.data();
    if (first_row_ >= 0) n.first_row = first_row_, n.rows = last_row_ - first_row_ + 1;
    n.tape = tape_;
    if (!beeps_.empty()) n.beeps = &beeps_;
    // What the keys since the last notice did, for screen readers; the
    // buttons as the page shows them, when they changed.
    host::CalculatorState state = host::calculator_state();
    if (record_.size() < recorded_) recorded_ = 0;  // a new run's record
    // A view into record_, good only until the record grows, so it is used up before the page
    // sleeps.
    const std::string_view typed = std::string_view(record_).substr(recorded_);
    if (!typed.empty() || state.display != state_.display || state.error != state_.error) {
        std::string live = host::announcement(host::buttons_of_record(typed), state_, state, host::running_formula);
        if (!live.empty()) {
            live_ = std::move(live);
            n.live = &live_;
        }
    }
    recorded_ = record_.size();
    // Replaced only after the announcement, which compares the old state with the new.
    state_ = std::move(state);
    std::vector<Button> buttons = calculator_buttons(labels_);
    if (buttons != buttons_) {
        buttons_ = std::move(buttons);
        buttons_json_ = buttons_json(buttons_);
        n.buttons = &buttons_json_;
    }
    n.settled = core_.nothing_to_type();
    // The notice holds its own copy of the row numbers, so the marks can be reset now; tape_ and
    // beeps_ are read in place and must last until the page wakes the program.
    first_row_ = last_row_ = -1;
    // What the notice names is the page's until it wakes the program.
    page_.sleep(n, ms);
    tape_.clear();
    beeps_.clear();
    take_input();
}

void WebFrontend::finish(pc98::Machine& m) {
    core_.finish(m);
    show(m);
    if (first_row_ >= 0 || !tape_.empty() || !beeps_.empty()) {
        // The last frame, lines and sounds: the page is told once more, and
        // the program does not sleep.
        PageNotice n;
        n.rgba = rgba_.data();
        if (first_row_ >= 0) n.first_row = first_row_, n.rows = last_row_ - first_row_ + 1;
        n.tape = tape_;
        if (!beeps_.empty()) n.beeps = &beeps_;
        n.settled = true;
        page_.tell(n);
    }
    // Composed afresh from video memory, so it is filled in even when nothing was left to tell the
    // page.
    last_picture_ = picture();
}

void WebFrontend::idle(pc98::Machine& m, pc98::Micros deadline) {
    // Picks up events written while the program was running, so that this poll can already use
    // them.
    take_input();
    const host::FrontendCore::Poll poll = core_.poll(m, deadline);
    pc98::Clock& clock = m.clock();
    if (poll.kind == host::FrontendCore::Poll::Kind::Typed) return;
    if (poll.kind == host::FrontendCore::Poll::Kind::Paused) {
        // A script's pause moves time on at once, as the headless run does.
        clock.advance(poll.until - clock.now());
        return;
    }
    const pc98::Micros until = core_.sleep_until(m, deadline);
    // A negative time means sleep until woken, so a deadline already past must become 0: 2500 us
    // ahead gives 2.5 ms, 300 us late gives 0 and not -0.3.
    sleep(m, until == host::kNoDeadline ? -1.0
                                        : static_cast<double>(std::max<pc98::Micros>(until - clock.now(), 0)) / 1000.0);
}

}  // namespace web
