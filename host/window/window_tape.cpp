// The tape panel's keys and pointer: keys the calculator has no use for
// with Shift, the wheel and a drag scroll the roll; Ctrl+Shift+X cuts it and
// Ctrl+Shift+Z undoes the cut.
#include "host/window/window.h"

namespace host {

namespace {

constexpr int kWheelLines = 3;

}  // namespace

bool WindowFrontend::tape_key(const SDL_KeyboardEvent& k) {
    const SDL_Keycode sym = k.keysym.sym;
    const auto mods = static_cast<SDL_Keymod>(k.keysym.mod);
    const bool ctrl = (mods & KMOD_CTRL) != 0, alt = (mods & KMOD_ALT) != 0, shift = (mods & KMOD_SHIFT) != 0;
    if (ctrl && shift && !alt && sym == SDLK_x) {
        if (k.repeat == 0) {
            // Cut, not dropped: the roll goes to the clipboard first, and
            // Ctrl+Shift+Z brings it back while the window runs.
            SDL_SetClipboardText(panel_.text().c_str());
            const auto& lines = panel_.lines();
            if (!lines.empty()) cut_.assign(lines.begin(), lines.end());
            panel_.clear();
            expose_ = true;
        }
        return true;
    }
    if (ctrl && shift && !alt && sym == SDLK_z) {
        if (k.repeat == 0 && !cut_.empty()) {
            panel_.put_back(cut_);
            cut_.clear();
            expose_ = true;
        }
        return true;
    }
    if (!view_.panel() || !shift || ctrl || alt) return false;
    switch (sym) {
    case SDLK_PAGEUP: panel_.scroll_pages(1); break;
    case SDLK_PAGEDOWN: panel_.scroll_pages(-1); break;
    case SDLK_HOME: panel_.show_oldest(); break;
    case SDLK_END: panel_.show_newest(); break;
    default: return false;
    }
    expose_ = true;
    return true;
}

bool WindowFrontend::tape_pointer(const SDL_Event& e) {
    if (!view_.panel()) {
        drag_from_.reset();
        return false;
    }
    const WindowLayout l = current_layout();
    const auto on_panel = [&](int x, int y) {
        return x >= l.panel.x && x < l.panel.x + l.panel.w && y >= l.panel.y && y < l.panel.y + l.panel.h;
    };
    const int line = TapePanel::kLineHeight * l.scale;
    switch (e.type) {
    case SDL_MOUSEWHEEL: {
        const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        if (notches == 0) return false;
        panel_.scroll(notches * kWheelLines);  // away from the user: back to older lines
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button != SDL_BUTTON_LEFT || !on_panel(e.button.x, e.button.y)) return false;
        drag_from_ = e.button.y;
        drag_back_ = panel_.back();
        return true;
    case SDL_MOUSEMOTION:
        if (!drag_from_) return false;
        // The paper follows the pointer: pulled down, older lines come in.
        panel_.scroll(drag_back_ + (e.motion.y - *drag_from_) / line - panel_.back());
        break;
    case SDL_MOUSEBUTTONUP:
        if (!drag_from_ || e.button.button != SDL_BUTTON_LEFT) return false;
        drag_from_.reset();
        return true;
    default:
        return false;
    }
    expose_ = true;
    return true;
}

}  // namespace host
