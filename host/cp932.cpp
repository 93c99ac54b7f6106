#include "host/cp932.h"

#include <algorithm>
#include <vector>

namespace host::cp932 {

namespace {

// The code of each BMP character: the lowest code decoding to it, unless a
// choice says otherwise. Made once, on first use; never changed.
const std::vector<std::uint16_t>& codes() {
    static const std::vector<std::uint16_t> table = [] {
        std::vector<std::uint16_t> t(0x10000, kNone);
        for (int b = 0; b < 256; ++b) {
            if (kSingle[b] != kNone && t[kSingle[b]] == kNone) t[kSingle[b]] = static_cast<std::uint16_t>(b);
        }
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            const int row = lead_index(static_cast<std::uint8_t>(lead));
            if (row < 0) continue;
            for (int i = 0; i < kTrails; ++i) {
                const std::uint16_t c = kPairs[row * kTrails + i];
                if (c != kNone && t[c] == kNone) t[c] = static_cast<std::uint16_t>(lead << 8 | (kFirstTrail + i));
            }
        }
        for (std::size_t i = 0; i < kChoiceCount; ++i) t[kChoices[i].unicode] = kChoices[i].code;
        return t;
    }();
    return table;
}

// The character of the well-formed UTF-8 sequence at `s[i]` and its length;
// length 0 for a malformed one.
std::pair<char32_t, std::size_t> next_utf8(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char lead = b(0);
    std::size_t n = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                                                                  : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return {0, 0};
    char32_t c = n == 1 ? lead : lead & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(k) & 0xC0) != 0x80) return {0, 0};
        c = (c << 6) | (b(k) & 0x3F);
    }
    const bool overlong = (n == 3 && c < 0x800) || (n == 4 && c < 0x10000);
    if (overlong || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF) return {0, 0};
    return {c, n};
}

}  // namespace

std::optional<std::string> to_utf8(std::string_view in, std::size_t* bad_at) {
    std::string out;
    for (std::size_t i = 0; i < in.size();) {
        const auto b = static_cast<std::uint8_t>(in[i]);
        std::uint16_t c = kSingle[b];
        std::size_t n = 1;
        if (const int row = lead_index(b); row >= 0 && c == kNone && i + 1 < in.size()) {
            const int trail = static_cast<std::uint8_t>(in[i + 1]) - kFirstTrail;
            if (trail >= 0 && trail < kTrails) c = kPairs[row * kTrails + trail];
            n = 2;
        }
        if (c == kNone) {
            if (bad_at != nullptr) *bad_at = i;
            return std::nullopt;
        }
        put_utf8(out, c);
        i += n;
    }
    return out;
}

std::optional<std::string> utf32le_from_utf8(std::string_view in, std::size_t* bad_at) {
    std::string out;
    for (std::size_t i = 0; i < in.size();) {
        const auto [c, n] = next_utf8(in, i);
        if (n == 0) {
            if (bad_at != nullptr) *bad_at = i;
            return std::nullopt;
        }
        for (int k = 0; k < 4; ++k) out += static_cast<char>((c >> (8 * k)) & 0xFF);
        i += n;
    }
    return out;
}

std::optional<std::string> from_utf8(std::string_view in, std::size_t* bad_at) {
    const std::vector<std::uint16_t>& table = codes();
    std::string out;
    for (std::size_t i = 0; i < in.size();) {
        const auto [c, n] = next_utf8(in, i);
        const std::uint16_t code = n != 0 && c < 0x10000 ? table[c] : kNone;
        if (code == kNone) {
            if (bad_at != nullptr) *bad_at = i;
            return std::nullopt;
        }
        if (code > 0xFF) out += static_cast<char>(code >> 8);
        out += static_cast<char>(code & 0xFF);
        i += n;
    }
    return out;
}

}  // namespace host::cp932
