#include "host/key_table.h"

#include <array>

#include "host/key_script.h"
#include "pc98/keyboard.h"

namespace host {

namespace {

struct Place {
    std::string_view name;
    std::uint8_t scan;
};

// Host key places and the PC-9801 keys there. The key right of "0" is "-",
// then "^" and the yen key; right of "P" are "@" and "["; right of "L" are
// ";", ":" and "]"; the key right of "/" is "_".
constexpr auto kPlaces = std::to_array<Place>({
    {"Escape", 0x00},
    {"Digit1", 0x01}, {"Digit2", 0x02}, {"Digit3", 0x03}, {"Digit4", 0x04}, {"Digit5", 0x05},
    {"Digit6", 0x06}, {"Digit7", 0x07}, {"Digit8", 0x08}, {"Digit9", 0x09}, {"Digit0", 0x0A},
    {"Minus", 0x0B}, {"Equal", 0x0C}, {"IntlYen", 0x0D}, {"Backspace", 0x0E}, {"Tab", 0x0F},
    {"KeyQ", 0x10}, {"KeyW", 0x11}, {"KeyE", 0x12}, {"KeyR", 0x13}, {"KeyT", 0x14}, {"KeyY", 0x15},
    {"KeyU", 0x16}, {"KeyI", 0x17}, {"KeyO", 0x18}, {"KeyP", 0x19}, {"BracketLeft", 0x1A},
    {"BracketRight", 0x1B}, {"Enter", 0x1C},
    {"KeyA", 0x1D}, {"KeyS", 0x1E}, {"KeyD", 0x1F}, {"KeyF", 0x20}, {"KeyG", 0x21}, {"KeyH", 0x22},
    {"KeyJ", 0x23}, {"KeyK", 0x24}, {"KeyL", 0x25}, {"Semicolon", 0x26}, {"Quote", 0x27},
    {"Backslash", 0x28},
    {"KeyZ", 0x29}, {"KeyX", 0x2A}, {"KeyC", 0x2B}, {"KeyV", 0x2C}, {"KeyB", 0x2D}, {"KeyN", 0x2E},
    {"KeyM", 0x2F}, {"Comma", 0x30}, {"Period", 0x31}, {"Slash", 0x32}, {"IntlRo", 0x33},
    {"Space", 0x34},
    // ROLL UP moves the text up, on to what follows: Page Down. ROLL DOWN: Page Up.
    {"PageDown", 0x36}, {"PageUp", 0x37}, {"Insert", 0x38}, {"Delete", 0x39},
    {"ArrowUp", 0x3A}, {"ArrowLeft", 0x3B}, {"ArrowRight", 0x3C}, {"ArrowDown", 0x3D},
    {"Home", 0x3E},  // HOME/CLR
    {"End", 0x3F},   // HELP, beside HOME/CLR as on the PC-9801
    {"NumpadSubtract", 0x40}, {"NumpadDivide", 0x41},
    {"Numpad7", 0x42}, {"Numpad8", 0x43}, {"Numpad9", 0x44}, {"NumpadMultiply", 0x45},
    {"Numpad4", 0x46}, {"Numpad5", 0x47}, {"Numpad6", 0x48}, {"NumpadAdd", 0x49},
    {"Numpad1", 0x4A}, {"Numpad2", 0x4B}, {"Numpad3", 0x4C},
    {"NumpadEqual", 0x4D}, {"NumpadEnter", 0x4D},  // the keypad's "=" sits where Enter is
    {"Numpad0", 0x4E}, {"NumpadComma", 0x4F}, {"NumpadDecimal", 0x50},
    {"F11", 0x52}, {"F12", 0x53},  // vf.1, vf.2
    {"F1", 0x62}, {"F2", 0x63}, {"F3", 0x64}, {"F4", 0x65}, {"F5", 0x66},
    {"F6", 0x67}, {"F7", 0x68}, {"F8", 0x69}, {"F9", 0x6A}, {"F10", 0x6B},
    {"ShiftLeft", 0x70}, {"ShiftRight", 0x70}, {"CapsLock", 0x71},
    {"ScrollLock", 0x72}, {"KanaMode", 0x72},  // kana
    {"AltLeft", 0x73}, {"AltRight", 0x73},     // GRPH
    {"ControlLeft", 0x74}, {"ControlRight", 0x74},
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

std::optional<std::uint8_t> scan_of_place(std::string_view place) {
    for (const auto& p : kPlaces) {
        if (p.name == place) return p.scan;
    }
    return std::nullopt;
}

std::optional<std::uint16_t> key_of_press(std::uint8_t scan, char letter, const KeyModifiers& mods) {
    for (const auto& k : kControlKeys) {
        if (k.scan == scan) return code_of(scan, k.ch);
    }
    if (is_plain_key(scan)) return code_of(scan, 0);
    if (is_keypad(scan)) return code_of(scan, static_cast<std::uint8_t>(kKeypadCharacters[scan - 0x40]));

    if (mods.ctrl) {
        if (letter >= 'a' && letter <= 'z') {
            const auto key = key_of_character(letter);
            return code_of(static_cast<std::uint8_t>(*key >> 8), static_cast<std::uint8_t>(letter - 'a' + 1));
        }
        for (const auto& k : kCtrlSymbols) {
            if (k.scan == scan) return code_of(scan, k.ch);
        }
        return std::nullopt;
    }
    if (mods.kana) {
        if (const std::uint8_t k = kana_of_key(scan, mods.shift); k != 0) return code_of(scan, k);
    }
    return std::nullopt;
}

std::optional<std::uint16_t> key_of_typed_character(std::string_view utf8) {
    if (utf8.size() == 1) {
        const unsigned char c = static_cast<unsigned char>(utf8[0]);
        if (c >= 0x20 && c < 0x7F) return key_of_character(static_cast<char>(c));
        return std::nullopt;
    }
    if (utf8 == "\xC2\xA5") return code_of(0x0D, 0x5C);  // "¥": the yen key, character 5Ch
    return std::nullopt;
}

std::vector<std::string_view> places_of_key(std::uint16_t code) {
    std::vector<std::string_view> places;
    const std::uint8_t ch = code & 0xFF;
    for (const auto& p : kPlaces) {
        const auto key = key_of_press(p.scan, 0, KeyModifiers{});
        if (!key) continue;
        if (ch != 0 ? (*key & 0xFF) == ch : *key == code) {
            if (places.empty() || places.back() != p.name) places.push_back(p.name);
        }
    }
    return places;
}

bool is_kana_toggle_place(std::string_view place) { return place == "ScrollLock" || place == "KanaMode"; }

std::uint8_t kana_of_key(std::uint8_t scan, bool shift) {
    for (const auto& k : kKanaKeys) {
        if (k.scan == scan) return shift ? k.shifted : k.plain;
    }
    return 0;
}

std::uint8_t shift_bits(const KeyModifiers& mods) {
    std::uint8_t bits = 0;
    if (mods.shift) bits |= pc98::shift::kShift;
    if (mods.caps) bits |= pc98::shift::kCaps;
    if (mods.kana) bits |= pc98::shift::kKana;
    if (mods.grph) bits |= pc98::shift::kGrph;
    if (mods.ctrl) bits |= pc98::shift::kCtrl;
    return bits;
}

}  // namespace host
