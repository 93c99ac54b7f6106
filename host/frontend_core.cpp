#include "host/frontend_core.h"

#include <algorithm>

#include "host/deadlines.h"
#include "host/pointer_and_clipboard.h"

namespace host {

namespace {

// The tape's lines to the --tape file and to the frontend's panel.
Tape::Sink tape_sink(TextOut* file, Tape::Sink panel) {
    if (file == nullptr) return panel;
    Tape::Sink to_file = tape_file_sink(*file);
    if (!panel) return to_file;
    return [to_file = std::move(to_file), panel = std::move(panel)](std::string_view line) {
        to_file(line);
        panel(line);
    };
}

}  // namespace

FrontendCore::FrontendCore(FrontendInputs inputs, Settings settings)
    : font_(inputs.font),
      snapshot_(std::move(inputs.snapshot)),
      esc_after_script_(settings.esc_after_script),
      record_(settings.record),
      script_(std::move(inputs.script)) {
    if (inputs.tape != nullptr || settings.tape_panel) {
        tape_ = std::make_unique<Tape>(tape_sink(inputs.tape, std::move(settings.tape_panel)));
    }
}

void FrontendCore::type(const ScriptQueue& steps) {
    if (script_.at_end(next_step_)) {
        script_.clear();
        next_step_ = {};
    }
    script_.append(steps);
}

FrontendCore::Taken FrontendCore::host_key(std::optional<KeyPlace> place, std::string_view typed, KeyModifiers mods,
                                           bool repeat) {
    mods.kana = kana_;
    const HostKey key = host::host_key(place, typed, mods);
    if (key.kana_toggle) {
        if (!repeat) kana_ = !kana_;
        return Taken{true, std::nullopt};
    }
    if (!key.code) return Taken{};
    if (*key.code == kEscKey && (cancel_paste() || stop_script())) return Taken{true, std::nullopt};
    if (repeat && !nothing_to_type()) return Taken{true, std::nullopt};
    keys_.push_back(HostInput{*key.code, key.shift});
    return Taken{true, *key.code};
}

void FrontendCore::press(std::uint16_t code) {
    keys_.push_back(HostInput{code, 0});
}

std::size_t FrontendCore::paste(std::string_view utf8) {
    std::vector<std::uint16_t> keys = keys_of_pasted_text(utf8);
    const std::size_t held = keys.size();
    if (keys.size() > kPasteLimit) {
        keys.resize(kPasteLimit);
        paste_cut_ = true;
    }
    paste_.insert(paste_.end(), keys.begin(), keys.end());
    return held;
}

bool FrontendCore::cancel_paste() {
    if (paste_.empty()) return false;
    paste_.clear();
    end_paste();
    return true;
}

bool FrontendCore::stop_script() {
    if (script_.at_end(next_step_) && wait_until_ < 0) return false;
    script_.clear();
    next_step_ = {};
    wait_until_ = -1;
    return true;
}

void FrontendCore::drop_input() {
    script_.clear();
    next_step_ = {};
    wait_until_ = -1;
    keys_.clear();
    paste_.clear();
    end_paste();
}

bool FrontendCore::nothing_to_type() const {
    return script_.at_end(next_step_) && wait_until_ < 0 && keys_.empty() && paste_.empty();
}

void FrontendCore::take_snapshot(pc98::Machine& m) {
    if (snapshot_taken_) return;
    snapshot_taken_ = true;
    if (snapshot_) snapshot_(m);
}

void FrontendCore::key_wait(const pc98::Machine& m) {
    if (!handed_ || m.keyboard().pending() != 0) return;
    tape_->key_taken(*handed_, before_, calculator_state());
    handed_.reset();
}

bool FrontendCore::hand_over(pc98::Machine& m, std::uint16_t typed, std::uint8_t shift) {
    const std::uint16_t code = key_for_calculator(typed);
    pc98::Keyboard& keyboard = m.keyboard();
    if (!tape_) {
        keyboard.set_shift_state(shift);
        if (!keyboard.push_key(code)) return false;
        note(ScriptStep::key(code));
        return true;
    }
    CalculatorState before = calculator_state();
    keyboard.set_shift_state(shift);
    if (!keyboard.push_key(code)) return false;
    note(ScriptStep::key(code));
    handed_ = code;
    before_ = std::move(before);
    return true;
}

FrontendCore::Poll FrontendCore::paused(const pc98::Machine& m, pc98::Micros deadline) const {
    // No key can come before the key wait's next deadline: a wait of any
    // length costs a few polls. Outside the key wait, up to the poll's deadline.
    const pc98::Micros now = m.clock().now();
    const std::optional<pc98::Micros> next = key_wait_deadline(m);
    const pc98::Micros step = std::min(wait_until_ - now, next ? *next : std::max<pc98::Micros>(deadline - now, 1));
    return Poll{Poll::Kind::Paused, now + step};
}

FrontendCore::Poll FrontendCore::poll(pc98::Machine& m, pc98::Micros deadline) {
    key_wait(m);
    if (esc_typed_) return after_final_esc(m, deadline);
    if (const std::optional<Poll> step = script_step(m, deadline)) return *step;
    // The script is used up and the program waits for a key.
    take_snapshot(m);
    if (esc_after_script_) return final_esc(m, deadline);
    return typed_step(m, deadline);
}

FrontendCore::Poll FrontendCore::after_final_esc(pc98::Machine& m, pc98::Micros deadline) {
    // Past the grace every wait for a key is answered with ESC, so the
    // program takes the user's way out from whatever it is doing. (Not
    // Machine::request_stop: a key held for every read and sense also
    // answers the flush loop on the way out, which then never ends.)
    if (!stopped_ && m.clock().now() - esc_time_ > kExitGrace) stopped_ = true;
    if (stopped_) m.keyboard().push_key(kEscKey);
    return Poll{Poll::Kind::Idle, deadline};
}

std::optional<FrontendCore::Poll> FrontendCore::script_step(pc98::Machine& m, pc98::Micros deadline) {
    const pc98::Micros now = m.clock().now();
    while (!script_.at_end(next_step_) || wait_until_ >= 0) {
        if (wait_until_ >= 0) {
            if (now < wait_until_) return paused(m, deadline);
            wait_until_ = -1;
            continue;
        }
        const ScriptStep step = script_.step(next_step_);
        if (step.kind == ScriptStep::Kind::Wait) {
            wait_until_ = step.wait < kLatestTime - now ? now + step.wait : std::max(now, kLatestTime);
            note(step);
            script_.advance(next_step_);
            continue;
        }
        if (!hand_over(m, step.code, 0)) return Poll{Poll::Kind::Idle, deadline};
        script_.advance(next_step_);
        ++keys_typed_;
        return Poll{Poll::Kind::Typed, deadline};
    }
    return std::nullopt;
}

FrontendCore::Poll FrontendCore::final_esc(pc98::Machine& m, pc98::Micros deadline) {
    if (m.keyboard().push_key(kEscKey)) {
        esc_typed_ = true;
        esc_time_ = m.clock().now();
    }
    return Poll{Poll::Kind::Typed, deadline};
}

FrontendCore::Poll FrontendCore::typed_step(pc98::Machine& m, pc98::Micros deadline) {
    // The host's keys first, then the paste.
    if (!keys_.empty()) {
        if (!hand_over(m, keys_.front().code, keys_.front().shift)) return Poll{Poll::Kind::Idle, deadline};
        keys_.pop_front();
        return Poll{Poll::Kind::Typed, deadline};
    }
    if (!paste_.empty()) {
        if (!hand_over(m, paste_.front(), 0)) return Poll{Poll::Kind::Idle, deadline};
        paste_.pop_front();
        if (paste_.empty()) end_paste();
        return Poll{Poll::Kind::Typed, deadline};
    }
    return Poll{Poll::Kind::Idle, deadline};
}

pc98::Micros FrontendCore::sleep_until(const pc98::Machine& m, pc98::Micros deadline) const {
    const pc98::Micros until = wake_time(m, deadline);
    return wait_until_ >= 0 ? std::min(until, wait_until_) : until;
}

void FrontendCore::finish(pc98::Machine& m) {
    if (handed_) key_wait(m);
    take_snapshot(m);
}

bool FrontendCore::present(pc98::Machine& m, const std::function<void(int first, int count)>& show) {
    const pc98::DirtyArea changed = m.video().take_dirty_area();
    const RowSet rows = composer().update_spans(screen_state(m.video()), changed, m.clock().now());
    // Each run of changed rows as one rectangle.
    for (int y = 0; y < kHeight;) {
        if (!rows.test(static_cast<std::size_t>(y))) {
            ++y;
            continue;
        }
        int end = y;
        while (end < kHeight && rows.test(static_cast<std::size_t>(end))) ++end;
        show(y, end - y);
        y = end;
    }
    return rows.any();
}

Composer& FrontendCore::composer() {
    if (!composer_) composer_.emplace(font_);
    return *composer_;
}

const Image& FrontendCore::image() { return composer().image(); }

std::pair<int, int> FrontendCore::composed_pixels(int y) {
    const auto [first, last] = composer().columns(y);
    return {first * 8, (last + 1) * 8};
}

const std::vector<pc98::BeepEvent>& FrontendCore::take_sound(pc98::Machine& m) {
    pc98::Beeper& beeper = m.beeper();
    sound_.assign(beeper.timeline().begin(), beeper.timeline().end());
    if (!sound_.empty()) beeper.clear_timeline();
    return sound_;
}

}  // namespace host
