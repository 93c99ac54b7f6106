#include "host/cp932.h"

#include <algorithm>
#include <array>
#include <tuple>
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

// Whether each ASCII character is its own one-byte code (as the table above
// gives it), so that a text's ASCII needs no table of every character.
const std::array<bool, 0x80>& ascii_as_is() {
    static const std::array<bool, 0x80> as_is = [] {
        std::array<bool, 0x80> a{};
        for (int c = 0; c < 0x80; ++c) a[c] = kSingle[c] == c;
        for (int b = 0; b < 0x80; ++b) {
            // a lower code decoding to the same character would be chosen
            if (kSingle[b] < 0x80 && kSingle[b] > b) a[kSingle[b]] = false;
        }
        for (std::size_t i = 0; i < kChoiceCount; ++i)
            if (kChoices[i].unicode < 0x80) a[kChoices[i].unicode] = false;
        return a;
    }();
    return as_is;
}

// The character of the well-formed UTF-8 sequence at `s[i]` and its length;
// length 0 for a malformed one.
inline std::pair<char32_t, std::size_t> next_utf8(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const auto trail = [&](std::size_t k) { return (b(k) & 0xC0) == 0x80; };
    const unsigned char lead = b(0);
    const std::size_t left = s.size() - i;
    if (lead < 0x80) return {lead, 1};
    if (lead < 0xC2) return {0, 0};
    if (lead < 0xE0) {
        if (left < 2 || !trail(1)) return {0, 0};
        return {static_cast<char32_t>((lead & 0x1F) << 6 | (b(1) & 0x3F)), 2};
    }
    if (lead < 0xF0) {
        if (left < 3 || !trail(1) || !trail(2)) return {0, 0};
        const auto c = static_cast<char32_t>((lead & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F));
        if (c < 0x800 || (c >= 0xD800 && c < 0xE000)) return {0, 0};  // overlong, or a surrogate
        return {c, 3};
    }
    if (lead < 0xF5) {
        if (left < 4 || !trail(1) || !trail(2) || !trail(3)) return {0, 0};
        const auto c = static_cast<char32_t>((lead & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F));
        if (c < 0x10000 || c > 0x10FFFF) return {0, 0};
        return {c, 4};
    }
    return {0, 0};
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

std::size_t first_malformed_utf8(std::string_view in) {
    for (std::size_t i = 0; i < in.size();) {
        if (static_cast<unsigned char>(in[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t n = next_utf8(in, i).second;
        if (n == 0) return i;
        i += n;
    }
    return std::string_view::npos;
}

std::optional<std::string> from_utf8(std::string_view in, std::size_t* bad_at) {
    const std::vector<std::uint16_t>* table = nullptr;  // made at the first character that needs it
    // No character takes more bytes in Shift-JIS than in UTF-8.
    std::string out(in.size(), '\0');
    std::size_t o = 0;
    for (std::size_t i = 0; i < in.size();) {
        const auto lead = static_cast<unsigned char>(in[i]);
        char32_t c = lead;
        std::size_t n = 1;
        if (lead >= 0x80) std::tie(c, n) = next_utf8(in, i);
        std::uint16_t code = kNone;
        if (lead < 0x80 && ascii_as_is()[lead]) {
            code = lead;
        } else if (n != 0 && c < 0x10000) {
            if (table == nullptr) table = &codes();
            code = (*table)[c];
        }
        if (code == kNone) {
            if (bad_at != nullptr) *bad_at = i;
            return std::nullopt;
        }
        if (code > 0xFF) out[o++] = static_cast<char>(code >> 8);
        out[o++] = static_cast<char>(code & 0xFF);
        i += n;
    }
    out.resize(o);
    return out;
}

}  // namespace host::cp932
