#include "host/window/keys.h"

#include <array>

#include "host/frontend.h"
#include "host/key_script.h"

namespace host {

namespace {

struct Place {
    SDL_Scancode host;
    std::uint8_t scan;
};

// Host key positions and the PC-9801 keys there. The key right of "0" is
// "-", then "^" and the yen key; right of "P" are "@" and "["; right of "L"
// are ";", ":" and "]"; the key right of "/" is "_".
constexpr auto kPlaces = std::to_array<Place>({
    {SDL_SCANCODE_ESCAPE, 0x00},
    {SDL_SCANCODE_1, 0x01}, {SDL_SCANCODE_2, 0x02}, {SDL_SCANCODE_3, 0x03}, {SDL_SCANCODE_4, 0x04},
    {SDL_SCANCODE_5, 0x05}, {SDL_SCANCODE_6, 0x06}, {SDL_SCANCODE_7, 0x07}, {SDL_SCANCODE_8, 0x08},
    {SDL_SCANCODE_9, 0x09}, {SDL_SCANCODE_0, 0x0A}, {SDL_SCANCODE_MINUS, 0x0B}, {SDL_SCANCODE_EQUALS, 0x0C},
    {SDL_SCANCODE_INTERNATIONAL3, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18}, {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_RETURN2, 0x1C},
    {SDL_SCANCODE_A, 0x1D}, {SDL_SCANCODE_S, 0x1E}, {SDL_SCANCODE_D, 0x1F}, {SDL_SCANCODE_F, 0x20},
    {SDL_SCANCODE_G, 0x21}, {SDL_SCANCODE_H, 0x22}, {SDL_SCANCODE_J, 0x23}, {SDL_SCANCODE_K, 0x24},
    {SDL_SCANCODE_L, 0x25}, {SDL_SCANCODE_SEMICOLON, 0x26}, {SDL_SCANCODE_APOSTROPHE, 0x27},
    {SDL_SCANCODE_BACKSLASH, 0x28}, {SDL_SCANCODE_NONUSHASH, 0x28},
    {SDL_SCANCODE_Z, 0x29}, {SDL_SCANCODE_X, 0x2A}, {SDL_SCANCODE_C, 0x2B}, {SDL_SCANCODE_V, 0x2C},
    {SDL_SCANCODE_B, 0x2D}, {SDL_SCANCODE_N, 0x2E}, {SDL_SCANCODE_M, 0x2F}, {SDL_SCANCODE_COMMA, 0x30},
    {SDL_SCANCODE_PERIOD, 0x31}, {SDL_SCANCODE_SLASH, 0x32}, {SDL_SCANCODE_INTERNATIONAL1, 0x33},
    {SDL_SCANCODE_SPACE, 0x34},
    // ROLL UP moves the text up, on to what follows: Page Down. ROLL DOWN: Page Up.
    {SDL_SCANCODE_PAGEDOWN, 0x36}, {SDL_SCANCODE_PAGEUP, 0x37},
    {SDL_SCANCODE_INSERT, 0x38}, {SDL_SCANCODE_DELETE, 0x39},
    {SDL_SCANCODE_UP, 0x3A}, {SDL_SCANCODE_LEFT, 0x3B}, {SDL_SCANCODE_RIGHT, 0x3C}, {SDL_SCANCODE_DOWN, 0x3D},
    {SDL_SCANCODE_HOME, 0x3E},  // HOME/CLR
    {SDL_SCANCODE_END, 0x3F},   // HELP, beside HOME/CLR as on the PC-9801
    {SDL_SCANCODE_KP_MINUS, 0x40}, {SDL_SCANCODE_KP_DIVIDE, 0x41},
    {SDL_SCANCODE_KP_7, 0x42}, {SDL_SCANCODE_KP_8, 0x43}, {SDL_SCANCODE_KP_9, 0x44}, {SDL_SCANCODE_KP_MULTIPLY, 0x45},
    {SDL_SCANCODE_KP_4, 0x46}, {SDL_SCANCODE_KP_5, 0x47}, {SDL_SCANCODE_KP_6, 0x48}, {SDL_SCANCODE_KP_PLUS, 0x49},
    {SDL_SCANCODE_KP_1, 0x4A}, {SDL_SCANCODE_KP_2, 0x4B}, {SDL_SCANCODE_KP_3, 0x4C},
    {SDL_SCANCODE_KP_EQUALS, 0x4D}, {SDL_SCANCODE_KP_ENTER, 0x4D},  // the keypad's "=" sits where Enter is
    {SDL_SCANCODE_KP_0, 0x4E}, {SDL_SCANCODE_KP_COMMA, 0x4F}, {SDL_SCANCODE_KP_PERIOD, 0x50},
    {SDL_SCANCODE_F11, 0x52}, {SDL_SCANCODE_F12, 0x53},  // vf.1, vf.2
    {SDL_SCANCODE_F1, 0x62}, {SDL_SCANCODE_F2, 0x63}, {SDL_SCANCODE_F3, 0x64}, {SDL_SCANCODE_F4, 0x65},
    {SDL_SCANCODE_F5, 0x66}, {SDL_SCANCODE_F6, 0x67}, {SDL_SCANCODE_F7, 0x68}, {SDL_SCANCODE_F8, 0x69},
    {SDL_SCANCODE_F9, 0x6A}, {SDL_SCANCODE_F10, 0x6B},
    {SDL_SCANCODE_LSHIFT, 0x70}, {SDL_SCANCODE_RSHIFT, 0x70}, {SDL_SCANCODE_CAPSLOCK, 0x71},
    {SDL_SCANCODE_SCROLLLOCK, 0x72}, {SDL_SCANCODE_INTERNATIONAL2, 0x72},  // kana
    {SDL_SCANCODE_LALT, 0x73}, {SDL_SCANCODE_RALT, 0x73},                 // GRPH
    {SDL_SCANCODE_LCTRL, 0x74}, {SDL_SCANCODE_RCTRL, 0x74},
});

// Characters of the keypad keys, 40h to 50h.
constexpr std::string_view kKeypadCharacters = "-/789*456+123=0,.";

// Keys that type a control character of their own.
struct ControlKey {
    std::uint8_t scan;
    std::uint8_t ch;
};
constexpr auto kControlKeys = std::to_array<ControlKey>({{0x00, 0x1B}, {0x0E, 0x08}, {0x0F, 0x09}, {0x1C, 0x0D}});

// With CTRL, the keys beside the letters type the control codes 00h, 1Bh-1Fh.
constexpr auto kCtrlSymbols = std::to_array<ControlKey>(
    {{0x1A, 0x00}, {0x1B, 0x1B}, {0x0D, 0x1C}, {0x28, 0x1D}, {0x0C, 0x1E}, {0x33, 0x1F}});

struct KanaKey {
    std::uint8_t scan, plain, shifted;
};

// The kana printed on each character key (JIS X 0201); with SHIFT the small
// kana and the punctuation.
constexpr auto kKanaKeys = std::to_array<KanaKey>({
    {0x01, 0xC7, 0xC7},  // ヌ
    {0x02, 0xCC, 0xCC},  // フ
    {0x03, 0xB1, 0xA7},  // ア ァ
    {0x04, 0xB3, 0xA9},  // ウ ゥ
    {0x05, 0xB4, 0xAA},  // エ ェ
    {0x06, 0xB5, 0xAB},  // オ ォ
    {0x07, 0xD4, 0xAC},  // ヤ ャ
    {0x08, 0xD5, 0xAD},  // ユ ュ
    {0x09, 0xD6, 0xAE},  // ヨ ョ
    {0x0A, 0xDC, 0xA6},  // ワ ヲ
    {0x0B, 0xCE, 0xCE},  // ホ
    {0x0C, 0xCD, 0xCD},  // ヘ
    {0x0D, 0xB0, 0xB0},  // ー
    {0x10, 0xC0, 0xC0},  // タ
    {0x11, 0xC3, 0xC3},  // テ
    {0x12, 0xB2, 0xA8},  // イ ィ
    {0x13, 0xBD, 0xBD},  // ス
    {0x14, 0xB6, 0xB6},  // カ
    {0x15, 0xDD, 0xDD},  // ン
    {0x16, 0xC5, 0xC5},  // ナ
    {0x17, 0xC6, 0xC6},  // ニ
    {0x18, 0xD7, 0xD7},  // ラ
    {0x19, 0xBE, 0xBE},  // セ
    {0x1A, 0xDE, 0xDE},  // ゛
    {0x1B, 0xDF, 0xA2},  // ゜ 「
    {0x1D, 0xC1, 0xC1},  // チ
    {0x1E, 0xC4, 0xC4},  // ト
    {0x1F, 0xBC, 0xBC},  // シ
    {0x20, 0xCA, 0xCA},  // ハ
    {0x21, 0xB7, 0xB7},  // キ
    {0x22, 0xB8, 0xB8},  // ク
    {0x23, 0xCF, 0xCF},  // マ
    {0x24, 0xC9, 0xC9},  // ノ
    {0x25, 0xD8, 0xD8},  // リ
    {0x26, 0xDA, 0xDA},  // レ
    {0x27, 0xB9, 0xB9},  // ケ
    {0x28, 0xD1, 0xA3},  // ム 」
    {0x29, 0xC2, 0xAF},  // ツ ッ
    {0x2A, 0xBB, 0xBB},  // サ
    {0x2B, 0xBF, 0xBF},  // ソ
    {0x2C, 0xCB, 0xCB},  // ヒ
    {0x2D, 0xBA, 0xBA},  // コ
    {0x2E, 0xD0, 0xD0},  // ミ
    {0x2F, 0xD3, 0xD3},  // モ
    {0x30, 0xC8, 0xA4},  // ネ 、
    {0x31, 0xD9, 0xA1},  // ル 。
    {0x32, 0xD2, 0xA5},  // メ ・
    {0x33, 0xDB, 0xDB},  // ロ
});

constexpr std::uint16_t code_of(std::uint8_t scan, std::uint8_t ch) {
    return static_cast<std::uint16_t>(scan << 8 | ch);
}

bool is_keypad(std::uint8_t scan) { return scan >= 0x40 && scan <= 0x50; }

// Keys that give their scan code alone: ROLL UP to HELP, vf.1, vf.2, f.1 to f.10.
bool is_plain_key(std::uint8_t scan) {
    return (scan >= 0x36 && scan <= 0x3F) || scan == 0x52 || scan == 0x53 || (scan >= 0x62 && scan <= 0x6B);
}

}  // namespace

std::optional<std::uint8_t> pc98_scan_of(SDL_Scancode sc) {
    for (const auto& p : kPlaces) {
        if (p.host == sc) return p.scan;
    }
    return std::nullopt;
}

std::optional<std::uint16_t> key_of_host_key(SDL_Scancode sc, SDL_Keycode sym, HostModifiers mods) {
    const auto found = pc98_scan_of(sc);
    if (!found) return std::nullopt;
    const std::uint8_t scan = *found;

    if (scan == 0x00) return 0x001B;  // ESC: character 1Bh, scan code 0
    for (const auto& k : kControlKeys) {
        if (k.scan == scan) return code_of(scan, k.ch);
    }
    if (is_plain_key(scan)) return code_of(scan, 0);
    if (is_keypad(scan)) return code_of(scan, static_cast<std::uint8_t>(kKeypadCharacters[scan - 0x40]));

    if (mods.ctrl) {
        if (sym >= SDLK_a && sym <= SDLK_z) {
            const auto letter = key_of_character(static_cast<char>(sym));
            return code_of(static_cast<std::uint8_t>(*letter >> 8), static_cast<std::uint8_t>(sym - SDLK_a + 1));
        }
        for (const auto& k : kCtrlSymbols) {
            if (k.scan == scan) return code_of(scan, k.ch);
        }
        return std::nullopt;
    }
    if (mods.kana) {
        if (const std::uint8_t k = kana_of(scan, mods.shift); k != 0) return code_of(scan, k);
    }
    return std::nullopt;
}

std::vector<std::uint16_t> keys_of_text(std::string_view utf8) {
    std::vector<std::uint16_t> keys;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x20 && c < 0x7F) {
            if (const auto code = key_of_character(static_cast<char>(c))) keys.push_back(*code);
        } else if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0xA5) {
            keys.push_back(code_of(0x0D, 0x5C));  // "¥": the yen key, character 5Ch
            ++i;
        }
    }
    return keys;
}

std::uint8_t shift_state_of(SDL_Keymod mods, bool kana) {
    std::uint8_t bits = 0;
    if (mods & KMOD_SHIFT) bits |= pc98::shift::kShift;
    if (mods & KMOD_CAPS) bits |= pc98::shift::kCaps;
    if (kana) bits |= pc98::shift::kKana;
    if (mods & KMOD_ALT) bits |= pc98::shift::kGrph;
    if (mods & KMOD_CTRL) bits |= pc98::shift::kCtrl;
    return bits;
}

bool is_kana_toggle(SDL_Scancode sc) {
    return sc == SDL_SCANCODE_SCROLLLOCK || sc == SDL_SCANCODE_INTERNATIONAL2;
}

std::uint8_t kana_of(std::uint8_t scan, bool shift) {
    for (const auto& k : kKanaKeys) {
        if (k.scan == scan) return shift ? k.shifted : k.plain;
    }
    return 0;
}

}  // namespace host
