#include "web/web_frontend.h"

#include <algorithm>

#include "host/deadlines.h"

namespace web {

void rgb_to_rgba(const std::uint8_t* rgb, std::uint8_t* rgba, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i) {
        rgba[4 * i] = rgb[3 * i];
        rgba[4 * i + 1] = rgb[3 * i + 1];
        rgba[4 * i + 2] = rgb[3 * i + 2];
        rgba[4 * i + 3] = 0xFF;
    }
}

WebFrontend::WebFrontend(host::FrontendInputs inputs, Page& page, std::vector<std::uint8_t>& last_picture)
    : font_(inputs.font),
      snapshot_(std::move(inputs.snapshot)),
      page_(page),
      last_picture_(last_picture),
      composer_(font_),
      rgba_(static_cast<std::size_t>(host::kWidth) * host::kHeight * 4),
      tape_([&page](std::string_view line) { page.tape(line); }) {
    type(inputs.script);
}

void WebFrontend::start(pc98::Machine& m) {
    machine_ = &m;
    m.clock().use_virtual(pc98::Clock::host_local_time());
    m.set_idle_slice(kIdleSlice);
}

void WebFrontend::type(const std::vector<host::ScriptStep>& steps) {
    if (stopping()) return;
    for (const auto& s : steps) inputs_.push_back(Input{s, 0});
}

void WebFrontend::key(std::uint16_t code, std::uint8_t shift, bool repeat) {
    if (stopping() || (repeat && !nothing_to_type())) return;
    inputs_.push_back(Input{host::ScriptStep::key(code), shift});
}

void WebFrontend::end_run() {
    inputs_.clear();
    wait_left_ = 0;
    if (machine_ != nullptr) machine_->request_stop();
}

void WebFrontend::follow_real_time(pc98::Machine& m) {
    const double now = page_.now_ms();
    if (last_ms_ >= 0 && now > last_ms_) m.clock().advance(static_cast<pc98::Micros>((now - last_ms_) * 1000.0));
    last_ms_ = now;
}

void WebFrontend::show(pc98::Machine& m) {
    const pc98::DirtyArea changed = m.video().take_dirty_area();
    const host::RowSet rows = composer_.update_spans(host::screen_state(m.video()), changed, m.clock().now());
    const auto& rgb = composer_.image().rgb;
    // Each run of changed rows goes to the canvas as one rectangle.
    for (int y = 0; y < host::kHeight;) {
        if (!rows.test(static_cast<std::size_t>(y))) {
            ++y;
            continue;
        }
        int end = y;
        while (end < host::kHeight && rows.test(static_cast<std::size_t>(end))) ++end;
        const std::size_t at = static_cast<std::size_t>(y) * host::kWidth;
        rgb_to_rgba(&rgb[at * 3], &rgba_[at * 4], static_cast<std::size_t>(end - y) * host::kWidth);
        page_.show(rgba_.data(), y, end - y);
        y = end;
    }
}

void WebFrontend::play_sound(pc98::Machine& m) {
    pc98::Beeper& beeper = m.beeper();
    if (beeper.timeline().empty()) return;
    page_.beep(beeper.timeline());
    beeper.clear_timeline();
}

std::vector<std::uint8_t> WebFrontend::picture() const {
    std::vector<std::uint8_t> out(rgba_.size());
    if (machine_ == nullptr) return out;
    host::Composer composer(font_);
    const host::Image& image = composer.compose(host::screen_state(machine_->video()));
    rgb_to_rgba(image.rgb.data(), out.data(), out.size() / 4);
    return out;
}

void WebFrontend::finish(pc98::Machine& m) {
    show(m);
    play_sound(m);
    last_picture_ = picture();
}

void WebFrontend::idle(pc98::Machine& m, pc98::Micros deadline) {
    pc98::Clock& clock = m.clock();
    follow_real_time(m);
    show(m);
    play_sound(m);
    // The screen first: the tape's lines are no part of a key's latency.
    if (handed_ && m.keyboard().pending() == 0) {
        tape_.key_taken(*handed_, before_, host::calculator_state());
        handed_.reset();
    }

    // A script's pause moves time on at once, up to the program's next
    // deadline (the saver, the clock, a blink turn), as the headless run does.
    while (wait_left_ <= 0 && !inputs_.empty() && inputs_.front().step.kind == host::ScriptStep::Kind::Wait) {
        wait_left_ += inputs_.front().step.wait;
        inputs_.pop_front();
    }
    if (wait_left_ > 0) {
        const pc98::Micros step =
            std::min(wait_left_, std::max<pc98::Micros>(host::wake_time(m, deadline) - clock.now(), 1));
        clock.advance(step);
        wait_left_ -= step;
        return;
    }

    if (!inputs_.empty()) {
        const Input& next = inputs_.front();
        host::CalculatorState before = host::calculator_state();
        m.keyboard().set_shift_state(next.shift);
        if (m.keyboard().push_key(next.step.code)) {
            handed_ = next.step.code;
            before_ = std::move(before);
            inputs_.pop_front();
        }
        return;
    }

    if (snapshot_) {
        snapshot_(m);
        snapshot_ = nullptr;
    }
    page_.waiting();
    if (!inputs_.empty() || stopping()) return;  // typed or stopped while being told
    const pc98::Micros until = host::wake_time(m, deadline);
    page_.sleep(until == host::kNoDeadline ? -1.0
                                           : static_cast<double>(std::max<pc98::Micros>(until - clock.now(), 0)) / 1000.0);
    follow_real_time(m);
}

}  // namespace web
