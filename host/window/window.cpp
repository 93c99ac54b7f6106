#include "host/window/window.h"

#include <algorithm>

#include "host/font.h"
#include "host/pointer_and_clipboard.h"
#include "host/window/keys.h"

namespace host {

namespace {

constexpr int kTitleBarAllowance = 48;  // pixels of the usable area left for the window's frame
constexpr int kAspectHeight = 480;      // the 4:3 picture of the original monitor

}  // namespace

SdlVideo::SdlVideo() {
    // A calculator on the screen is no reason to keep the host's saver away.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // A click on a button types its key also when it gives the window the
    // focus (SDL would drop a click that comes with the focus).
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) throw WindowUnavailable(SDL_GetError());
    // Without a reachable display SDL falls back to drivers that show
    // nothing; only a user who asks for one by SDL_VIDEODRIVER gets it.
    const std::string driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && (asked == nullptr || driver != asked)) {
        SDL_Quit();
        const char* display = SDL_getenv("DISPLAY");
        throw WindowUnavailable(std::string("no display answers at DISPLAY=") + (display ? display : ""));
    }
}

SdlVideo::~SdlVideo() { SDL_Quit(); }

int WindowFrontend::fitting_scale(int area_w, int area_h, int width, int height) {
    const int s = std::min(area_w / width, (area_h - kTitleBarAllowance) / height);
    return std::max(s, 1);
}

WindowFrontend::WindowFrontend(FrontendInputs inputs, WindowSettings settings)
    : composer_(inputs.font), script_(std::move(inputs.script)), script_done_(std::move(inputs.snapshot)) {
    const int picture_h = settings.aspect ? kAspectHeight : kHeight;
    scale_ = settings.scale;
    if (scale_ <= 0) {
        SDL_Rect usable{0, 0, kWidth, picture_h};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, kWidth, picture_h + kTitleBarAllowance};
        scale_ = fitting_scale(usable.w, usable.h, kWidth, picture_h);
    }

    window_.reset(SDL_CreateWindow("zqcalc", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth * scale_,
                                   picture_h * scale_, SDL_WINDOW_SHOWN));
    if (!window_) throw WindowUnavailable(std::string("cannot open the window: ") + SDL_GetError());
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
    if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!renderer_) throw WindowUnavailable(std::string("cannot draw in the window: ") + SDL_GetError());
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, kWidth,
                                     kHeight));
    if (!texture_) throw WindowUnavailable(std::string("cannot draw in the window: ") + SDL_GetError());
    SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);

    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    SDL_RenderPresent(renderer_.get());
    SDL_StartTextInput();
}

WindowFrontend::~WindowFrontend() = default;

void WindowFrontend::present(pc98::Machine& m) {
    const pc98::DirtyArea changed = m.video().take_dirty_area();
    const RowSet rows = composer_.update_spans(screen_state(m.video()), changed, m.clock().now());
    const auto& rgb = composer_.image().rgb;
    // Upload each run of changed rows as one rectangle.
    for (int y = 0; y < kHeight;) {
        if (!rows.test(static_cast<std::size_t>(y))) {
            ++y;
            continue;
        }
        int end = y;
        while (end < kHeight && rows.test(static_cast<std::size_t>(end))) ++end;
        const SDL_Rect area{0, y, kWidth, end - y};
        SDL_UpdateTexture(texture_.get(), &area, &rgb[static_cast<std::size_t>(y) * kWidth * 3], kWidth * 3);
        y = end;
    }
    if (rows.none() && !expose_) return;
    SDL_RenderClear(renderer_.get());
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
    SDL_RenderPresent(renderer_.get());
    expose_ = false;
}

void WindowFrontend::play_sound(pc98::Machine& m) {
    pc98::Beeper& beeper = m.beeper();
    if (!beeper.timeline().empty() || synth_.sounding()) {
        audio_.play(synth_.take(beeper.timeline(), m.clock().now()));
        beeper.clear_timeline();
    }
    audio_.idle();
}

bool WindowFrontend::type_next_key(pc98::Machine& m) {
    const pc98::Micros now = m.clock().now();
    if (closing_) {
        // Closing the window types ESC, so the run ends the normal way.
        if (now - last_esc_ < kIdleSlice) return false;
        last_esc_ = now;
        return m.keyboard().push_key(kEsc);
    }
    while (next_ < script_.size()) {
        const ScriptStep& step = script_[next_];
        if (step.kind == ScriptStep::Kind::Wait) {
            if (wait_end_ < 0) wait_end_ = now + step.wait;
            if (now < wait_end_) return false;
            wait_end_ = -1;
            ++next_;
            continue;
        }
        if (!m.keyboard().push_key(step.code)) return false;
        ++next_;
        return true;
    }
    if (!script_done_called_) {
        script_done_called_ = true;
        if (script_done_) script_done_(m);
    }
    if (keys_.empty()) return false;
    if (!m.keyboard().push_key(keys_.front())) return false;
    keys_.pop_front();
    return true;
}

void WindowFrontend::idle(pc98::Machine& m, pc98::Micros deadline) {
    play_sound(m);
    present(m);
    if (type_next_key(m)) return;

    if (wait_end_ >= 0) deadline = std::min(deadline, wait_end_);
    for (;;) {
        const pc98::Micros left = deadline - m.clock().now();
        SDL_Event e;
        const int got = left > 0 ? SDL_WaitEventTimeout(&e, static_cast<int>((left + 999) / 1000)) : SDL_PollEvent(&e);
        if (got == 0) break;
        handle(m, e);
        if (!keys_.empty() || closing_ || expose_) {
            if (type_next_key(m)) return;
            if (expose_) present(m);
        }
    }
}

void WindowFrontend::start(pc98::Machine& m) {
    m.clock().use_real();
    m.set_idle_slice(kIdleSlice);
}

void WindowFrontend::finish(pc98::Machine& m) {
    play_sound(m);
    audio_.drain();
}

void WindowFrontend::handle(pc98::Machine& m, const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        closing_ = true;
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            closing_ = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            m.keyboard().set_shift_state(shift_state_of(KMOD_NONE, kana_));
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            expose_ = true;
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
        key_down(m, e.key);
        break;
    case SDL_KEYUP:
        if (const auto scan = pc98_scan_of(e.key.keysym.scancode)) m.keyboard().set_key_down(*scan, false);
        m.keyboard().set_shift_state(shift_state_of(static_cast<SDL_Keymod>(e.key.keysym.mod), kana_));
        break;
    case SDL_TEXTINPUT:
        for (const std::uint16_t code : keys_of_text(e.text.text)) keys_.push_back(code);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) click(e.button.x, e.button.y);
        break;
    default:
        break;
    }
}

void WindowFrontend::key_down(pc98::Machine& m, const SDL_KeyboardEvent& k) {
    const SDL_Scancode sc = k.keysym.scancode;
    const auto mods = static_cast<SDL_Keymod>(k.keysym.mod);
    if (is_kana_toggle(sc) && k.repeat == 0) kana_ = !kana_;
    m.keyboard().set_shift_state(shift_state_of(mods, kana_));
    if (const auto scan = pc98_scan_of(sc)) m.keyboard().set_key_down(*scan, true);

    const bool ctrl = (mods & KMOD_CTRL) != 0;
    const bool alt = (mods & KMOD_ALT) != 0;
    if (ctrl && !alt && (k.keysym.sym == SDLK_c || k.keysym.sym == SDLK_v)) {
        // Host shortcuts: they never reach the machine.
        if (k.keysym.sym == SDLK_c) {
            SDL_SetClipboardText(display_number().c_str());
        } else if (k.repeat == 0 && SDL_HasClipboardText()) {
            char* text = SDL_GetClipboardText();
            if (text != nullptr) {
                for (const std::uint16_t code : keys_of_pasted_text(text)) keys_.push_back(code);
                SDL_free(text);
            }
        }
        drop_following_text();
        return;
    }
    // An auto-repeat that comes while the program has not yet taken the last
    // key is dropped, as the key wait drops type-ahead on the original.
    if (k.repeat != 0 && !keys_.empty()) {
        drop_following_text();
        return;
    }
    const HostModifiers host_mods{(mods & KMOD_SHIFT) != 0, ctrl, kana_};
    if (const auto code = key_of_host_key(sc, k.keysym.sym, host_mods)) {
        keys_.push_back(*code);
        drop_following_text();  // the keypad's digits, a kana key's letter
    }
}

void WindowFrontend::drop_following_text() {
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 && next.type == SDL_TEXTINPUT) {
        SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
    }
}

void WindowFrontend::click(int x, int y) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_.get(), &w, &h);
    if (w <= 0 || h <= 0) return;
    const int button = button_at(x * kWidth / w, y * kHeight / h);
    if (const auto code = key_of_button(button)) keys_.push_back(*code);
}

}  // namespace host
