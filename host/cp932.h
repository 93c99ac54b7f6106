// The Windows code page 932 (Shift-JIS with NEC's and IBM's rows and the
// Windows code page's own mappings, such as ～ for 8160h) as tables that the
// build makes from the build machine's iconv (tools/cp932): IconvCodec
// converts between it and UTF-8 with them where the C library lacks the
// code page (the web edition's), so that every edition reads a file alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host::cp932 {

inline constexpr std::uint16_t kNone = 0xFFFF;     // no character, no code
inline constexpr int kLeads = 60;                  // lead bytes 81h-9Fh and E0h-FCh
inline constexpr int kFirstTrail = 0x40, kTrails = 189;  // trail bytes 40h-FCh

// The index of a lead byte in kPairs' rows; -1 for a byte that leads no pair.
constexpr int lead_index(std::uint8_t b) {
    if (b >= 0x81 && b <= 0x9F) return b - 0x81;
    if (b >= 0xE0 && b <= 0xFC) return b - 0xE0 + 31;
    return -1;
}

// A character whose code is not the lowest one that decodes to it (kNone:
// it has none).
struct Choice {
    std::uint16_t unicode, code;
};

// The generated tables: the character of each one-byte code and of each
// pair (lead row, trail byte - kFirstTrail), kNone where it has none; the
// choices sorted by character.
extern const std::uint16_t kSingle[256];
extern const std::uint16_t kPairs[kLeads * kTrails];
extern const Choice kChoices[];
extern const std::size_t kChoiceCount;

// A character of the Basic Multilingual Plane as UTF-8, after `out`.
inline void put_utf8(std::string& out, std::uint16_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// As IconvCodec::convert: the whole text, or nothing, and the offset of the
// first sequence that is invalid or has no counterpart in `bad_at`.
std::optional<std::string> to_utf8(std::string_view cp932, std::size_t* bad_at = nullptr);
std::optional<std::string> from_utf8(std::string_view utf8, std::size_t* bad_at = nullptr);
// Well-formed UTF-8 as UTF-32LE, as iconv gives it (for the editions whose
// IconvCodec uses no iconv at all).
std::optional<std::string> utf32le_from_utf8(std::string_view utf8, std::size_t* bad_at = nullptr);
// The offset of the first sequence that is not well-formed UTF-8 (where
// utf32le_from_utf8 stops), npos when there is none.
std::size_t first_malformed_utf8(std::string_view utf8);

}  // namespace host::cp932
