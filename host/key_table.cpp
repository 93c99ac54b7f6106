#include "host/key_table.h"

#include <array>

#include "host/key_script.h"
#include "pc98/keyboard.h"

namespace host {

namespace {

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

constexpr bool is_keypad(std::uint8_t scan) { return scan >= 0x40 && scan <= 0x50; }

// Keys that give their scan code alone: ROLL UP to HELP, vf.1, vf.2, f.1 to f.10.
constexpr bool is_plain_key(std::uint8_t scan) {
    return (scan >= 0x36 && scan <= 0x3F) || scan == 0x52 || scan == 0x53 || (scan >= 0x62 && scan <= 0x6B);
}

constexpr std::array<std::string_view, kKeyPlaces> kPlaceNames = {
#define ZQ_PLACE_NAME(name, scan) #name,
    ZQ_KEY_PLACES(ZQ_PLACE_NAME)
#undef ZQ_PLACE_NAME
};

constexpr std::array<std::uint8_t, kKeyPlaces> kPlaceScans = {
#define ZQ_PLACE_SCAN(name, scan) scan,
    ZQ_KEY_PLACES(ZQ_PLACE_SCAN)
#undef ZQ_PLACE_SCAN
};

// The key a press of `scan` gives without modifiers, where it gives one
// whatever the modifiers: a control character's, a plain or a keypad key's.
constexpr std::optional<std::uint16_t> plain_press(std::uint8_t scan) {
    for (const auto& k : kControlKeys) {
        if (k.scan == scan) return code_of(scan, k.ch);
    }
    if (is_plain_key(scan)) return code_of(scan, 0);
    if (is_keypad(scan)) return code_of(scan, static_cast<std::uint8_t>(kKeypadCharacters[scan - 0x40]));
    return std::nullopt;
}

// Each place's key when pressed alone.
constexpr auto kPlaceKeys = [] {
    std::array<std::optional<std::uint16_t>, kKeyPlaces> keys{};
    for (std::size_t i = 0; i < kKeyPlaces; ++i) keys[i] = plain_press(kPlaceScans[i]);
    return keys;
}();

}  // namespace

std::optional<KeyPlace> place_of_name(std::string_view name) {
    for (std::size_t i = 0; i < kPlaceNames.size(); ++i) {
        if (kPlaceNames[i] == name) return static_cast<KeyPlace>(i);
    }
    return std::nullopt;
}

std::string_view name_of_place(KeyPlace place) { return kPlaceNames[static_cast<std::size_t>(place)]; }

std::uint8_t scan_of_place(KeyPlace place) { return kPlaceScans[static_cast<std::size_t>(place)]; }

std::optional<std::uint16_t> key_of_press(std::uint8_t scan, char letter, const KeyModifiers& mods) {
    if (const auto key = plain_press(scan)) return key;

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
    for (std::size_t i = 0; i < kKeyPlaces; ++i) {
        const auto key = kPlaceKeys[i];
        if (!key) continue;
        if (ch != 0 ? (*key & 0xFF) == ch : *key == code) {
            if (places.empty() || places.back() != kPlaceNames[i]) places.push_back(kPlaceNames[i]);
        }
    }
    return places;
}

bool is_kana_toggle_place(KeyPlace place) { return place == KeyPlace::ScrollLock || place == KeyPlace::KanaMode; }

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

HostKey host_key(std::optional<KeyPlace> place, std::string_view typed, KeyModifiers mods) {
    HostKey out;
    if (place && is_kana_toggle_place(*place)) {
        out.kana_toggle = true;
        mods.kana = !mods.kana;
        out.shift = shift_bits(mods);
        return out;
    }
    out.shift = shift_bits(mods);
    // CTRL combinations go by the layout's letter, wherever its key lies.
    const char letter = typed.size() == 1 && ((typed[0] >= 'a' && typed[0] <= 'z') || (typed[0] >= 'A' && typed[0] <= 'Z'))
                            ? static_cast<char>(typed[0] | 0x20)
                            : 0;
    if (place) {
        out.code = key_of_press(scan_of_place(*place), letter, mods);
        if (out.code || mods.ctrl) return out;
    }
    out.code = key_of_typed_character(typed);
    return out;
}

}  // namespace host
