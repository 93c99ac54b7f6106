// The help over the picture and the buttons' tips: "?", which the
// calculator has no use for, shows the help; while it shows, Page Up and
// Page Down turn its pages and any other key or a click hides it, without
// reaching the calculator. The pointer over a button shows its tip.
#include "host/key_help.h"
#include "host/key_table.h"
#include "host/window/window.h"

namespace host {

// SDL gives the left and right key separate codes, so both are listed. help_key() relies on this
// to keep the help up while a modifier is pressed.
bool is_modifier_key(SDL_Keycode sym) {
    switch (sym) {
    case SDLK_LSHIFT: case SDLK_RSHIFT: case SDLK_LCTRL: case SDLK_RCTRL: case SDLK_LALT: case SDLK_RALT:
    case SDLK_LGUI: case SDLK_RGUI: case SDLK_CAPSLOCK: case SDLK_MODE:
        return true;
    default:
        return false;
    }
}


// True means the key is used up here. A modifier returns false and leaves the help showing.
bool WindowFrontend::help_key(const SDL_KeyboardEvent& k) {
    if (!help_.shown()) return false;
    const SDL_Keycode sym = k.keysym.sym;
    if (is_modifier_key(sym)) return false;  // Shift of a "?", Ctrl of a Ctrl+C
    if (sym == SDLK_PAGEDOWN || sym == SDLK_PAGEUP) {
        help_.turn(sym == SDLK_PAGEDOWN ? 1 : -1);
    } else if (k.repeat == 0) {
        help_.hide();
    }
    expose_ = true;
    return true;
}

bool WindowFrontend::help_text(const char* utf8) {
    if (std::string_view(utf8) != "?") return false;
    const auto code = key_of_typed_character(utf8);
    // A character without a key, or one the calculator takes, is left to the caller as ordinary
    // text.
    if (!code || calculator_takes(*code)) return false;
    help_.set_tip("", 0, 0);
    help_.show(key_help());
    expose_ = true;
    return true;
}

// Only the click that hides the help is consumed. Motion and window events return false even when
// they change the tip, so other handlers still get them.
bool WindowFrontend::help_pointer(const SDL_Event& e) {
    if (e.type == SDL_MOUSEBUTTONDOWN && help_.shown()) {
        help_.hide();
        expose_ = true;
        return true;
    }
    if (e.type == SDL_WINDOWEVENT || (e.type == SDL_MOUSEMOTION && (help_.shown() || drag_from_))) {
        if (help_.has_tip()) expose_ = true;
        help_.set_tip("", 0, 0);
        return false;
    }
    if (e.type != SDL_MOUSEMOTION) return false;
    const ScreenRect shown = source();
    const WindowLayout l = current_layout();
    const int x = e.motion.x, y = e.motion.y;
    int button = -1;
    // The far edges are excluded, and a picture of zero width or height fails the test, so the
    // divisions below never see zero. With 640 pixels shown 1280 wide, offset 201 gives column
    // 100.
    if (x >= l.picture.x && y >= l.picture.y && x < l.picture.x + l.picture.w && y < l.picture.y + l.picture.h) {
        button = button_at(shown.x + (x - l.picture.x) * shown.w / l.picture.w,
                           shown.y + (y - l.picture.y) * shown.h / l.picture.h);
    }
    // Taken before set_tip(), so that a tip that has just gone is also painted over.
    const bool had = help_.has_tip();
    const SDL_Point o = help_origin(l);
    help_.set_tip(button >= 0 ? HelpOverlay::tip(button_help(button)) : "", (x - o.x) / l.scale, (y - o.y) / l.scale);
    if (had || help_.has_tip()) expose_ = true;
    return false;
}

SDL_Point WindowFrontend::help_origin(const WindowLayout& l) {
    // C++ remainders keep the sign, hence the second step: at scale 3, -4 gives -1, then 2.
    const auto phase = [&](int v) { return ((v % l.scale) + l.scale) % l.scale; };
    return SDL_Point{phase(l.picture.x), phase(l.picture.y)};
}

void WindowFrontend::present_help(const WindowLayout& l, std::optional<SDL_Rect> band) {
    if (!help_.visible()) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
    const SDL_Point o = help_origin(l);
    // At least 1, as SDL refuses a texture with a zero side.
    const SDL_Point size{std::max((w - o.x) / l.scale, 1), std::max((h - o.y) / l.scale, 1)};
    if (!help_texture_ || size.x != help_size_.x || size.y != help_size_.y) {
        help_texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                              size.x, size.y));
        if (!help_texture_) return;
        SDL_SetTextureBlendMode(help_texture_.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(help_texture_.get(), SDL_ScaleModeNearest);
        help_size_ = size;
        // Emptied so that the new texture gets its pixels even when draw() reports no change.
        help_rgba_.clear();
    }
    if (help_.draw(font_, size.x, size.y, help_rgba_) || help_rgba_.empty()) {
        if (help_rgba_.empty()) help_.draw(font_, size.x, size.y, help_rgba_);  // a new texture: drawn again
        SDL_UpdateTexture(help_texture_.get(), nullptr, help_rgba_.data(), size.x * 4);
    }
    if (band) {
        // The band must start and end on whole canvas pixels, or the division shifts the help. At
        // scale 2 with o.y 1, a band at 41 of height 32 reads 16 rows from row 20.
        const SDL_Rect from{0, (band->y - o.y) / l.scale, size.x, band->h / l.scale};
        const SDL_Rect to{o.x, band->y, size.x * l.scale, band->h};
        SDL_RenderCopy(renderer_.get(), help_texture_.get(), &from, &to);
        return;
    }
    const SDL_Rect to{o.x, o.y, size.x * l.scale, size.y * l.scale};
    SDL_RenderCopy(renderer_.get(), help_texture_.get(), nullptr, &to);
}

}  // namespace host
