#include "web/web_frontend.h"

#include <algorithm>

namespace web {

namespace {
constexpr std::uint16_t kEsc = 0x001B;
}

void rgb_to_rgba(const std::uint8_t* rgb, std::uint8_t* rgba, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i) {
        rgba[4 * i] = rgb[3 * i];
        rgba[4 * i + 1] = rgb[3 * i + 1];
        rgba[4 * i + 2] = rgb[3 * i + 2];
        rgba[4 * i + 3] = 0xFF;
    }
}

WebFrontend::WebFrontend(host::Font& font, Page& page)
    : font_(font), page_(page), rgba_(static_cast<std::size_t>(host::kWidth) * host::kHeight * 4) {}

void WebFrontend::type(const std::vector<host::ScriptStep>& steps) {
    for (const auto& s : steps) inputs_.push_back(Input{s, 0});
}

void WebFrontend::key(std::uint16_t code, std::uint8_t shift, bool repeat) {
    if (repeat && !nothing_to_type()) return;
    inputs_.push_back(Input{host::ScriptStep::key(code), shift});
}

void WebFrontend::end_run() {
    inputs_.clear();
    wait_left_ = 0;
    ending_ = true;
}

void WebFrontend::follow_real_time(pc98::Machine& m) {
    const double now = page_.now_ms();
    if (last_ms_ >= 0 && now > last_ms_) m.clock().advance(static_cast<pc98::Micros>((now - last_ms_) * 1000.0));
    last_ms_ = now;
}

void WebFrontend::show(pc98::Machine& m) {
    const pc98::DirtyArea changed = m.video().take_dirty_area();
    if (!composer_) begin_run();
    const host::RowSet rows = composer_->update_spans(host::screen_state(m.video()), changed, m.clock().now());
    const auto& rgb = composer_->image().rgb;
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

std::vector<std::uint8_t> WebFrontend::picture(const pc98::Machine& m) const {
    host::Composer composer(font_);
    const host::Image& image = composer.compose(host::screen_state(m.video()));
    std::vector<std::uint8_t> out(rgba_.size());
    rgb_to_rgba(image.rgb.data(), out.data(), out.size() / 4);
    return out;
}

void WebFrontend::idle(pc98::Machine& m, pc98::Micros deadline) {
    pc98::Clock& clock = m.clock();
    follow_real_time(m);
    show(m);
    play_sound(m);

    if (ending_) {
        m.keyboard().push_key(kEsc);
        return;
    }

    // A script's pause moves time on at once, up to the deadline of each poll.
    while (wait_left_ <= 0 && !inputs_.empty() && inputs_.front().step.kind == host::ScriptStep::Kind::Wait) {
        wait_left_ += inputs_.front().step.wait;
        inputs_.pop_front();
    }
    if (wait_left_ > 0) {
        const pc98::Micros step = std::min(wait_left_, std::max<pc98::Micros>(deadline - clock.now(), 1));
        clock.advance(step);
        wait_left_ -= step;
        return;
    }

    if (!inputs_.empty()) {
        m.keyboard().set_shift_state(inputs_.front().shift);
        if (m.keyboard().push_key(inputs_.front().step.code)) inputs_.pop_front();
        return;
    }

    page_.waiting();
    if (!inputs_.empty() || ending_) return;  // typed while being told
    page_.sleep(static_cast<double>(std::max<pc98::Micros>(deadline - clock.now(), 0)) / 1000.0);
    follow_real_time(m);
}

}  // namespace web
