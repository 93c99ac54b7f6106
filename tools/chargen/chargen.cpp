// zq_chargen: builds the character generator image every frontend draws text
// with, from GNU Unifont's Japanese hex file, at build time.
//
//   zq_chargen unifont_jp.hex zqcalc.cg
//
// The image is indexed by the codes the text VRAM holds. A glyph is 16 rows,
// top first; in each row the leftmost pixel is bit 7 of its first byte.
//
//   offset  size              contents
//        0  16                the magic "zqcalc chargen 1"
//       16  256 x 16          one-byte codes 00h-FFh, 8 x 16, one byte a row
//     4112  3 x 94 x 16       half-width JIS rows 29h-2Bh, cells 21h-7Eh, 8 x 16
//     8624  94 x 94 x 32      JIS X 0208 rows 21h-7Eh, cells 21h-7Eh, 16 x 16,
//                             two bytes a row (left half first)
//   291376                    the end: nothing else is in the file
//
// Every cell is filled: a code with nothing to show is blank (the one-byte
// blanks, the ideographic space); a code the font or the character sets have
// no glyph for is an empty box. The code of a cell becomes a Unicode character
// through the C library's iconv (EUC-JP, then CP932 for the NEC rows such as
// row 2Dh); a glyph of the other width is narrowed or centred.
#include <array>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "host/chargen_image.h"
#include "host/iconv_codec.h"

namespace {

using Rows = std::array<std::uint16_t, 16>;  // 8 wide in bits 7..0, 16 wide in bits 15..0

// The PC-9801's one-byte graphic characters 80h-9Fh and E0h-FFh, as the
// nearest Unicode characters; 0 is a blank.
constexpr char32_t kGraphics80[32] = {
    U'▁', U'▂', U'▃', U'▄', U'▅', U'▆', U'▇', U'█',  // 80h lower blocks
    U'▏', U'▎', U'▍', U'▌', U'▋', U'▊', U'▉', U'┼',  // 88h left blocks, cross
    U'┴', U'┬', U'┤', U'├', U'▔', U'─', U'│', U'▕',  // 90h lines
    U'┌', U'┐', U'└', U'┘', U'╭', U'╮', U'╰', U'╯',  // 98h corners
};
constexpr char32_t kGraphicsE0[32] = {
    U'═', U'╞', U'╪', U'╡', U'◢', U'◣', U'◥', U'◤',  // E0h
    U'♠', U'♥', U'♦', U'♣', U'●', U'○', U'╱', U'╲',  // E8h card suits, circles
    U'╳', U'円', U'年', U'月', U'日', U'時', U'分', U'秒',  // F0h
    U'〒', U'市', U'区', U'町', U'村', U'人', U'▓', 0,     // F8h
};

// The Unicode character a one-byte code shows, 0 for a blank.
char32_t unicode_of_single(std::uint8_t code) {
    switch (code) {
    case 0x1C: return U'→';
    case 0x1D: return U'←';
    case 0x1E: return U'↑';
    case 0x1F: return U'↓';
    case 0x5C: return U'¥';  // the CG has the yen sign where ASCII has the backslash
    default: break;
    }
    if (code > 0x20 && code < 0x7F) return code;
    if (code >= 0x80 && code <= 0x9F) return kGraphics80[code - 0x80];
    if (code >= 0xA1 && code <= 0xDF) return U'｡' + (code - 0xA1);  // half-width katakana
    if (code >= 0xE0) return kGraphicsE0[code - 0xE0];
    return 0;
}

class JisToUnicode {
public:
    JisToUnicode() : euc_("UTF-32LE", "EUC-JP"), cp932_("UTF-32LE", "CP932") {}

    // The character of JIS X 0208 code `jis` (such as 2422h), 0 when it has none.
    char32_t operator()(std::uint16_t jis) const {
        const unsigned j1 = jis >> 8, j2 = jis & 0xFF;
        const char euc[2] = {static_cast<char>(j1 | 0x80), static_cast<char>(j2 | 0x80)};
        if (char32_t c = one_char(euc_.convert(std::string_view(euc, 2)))) return c;
        // The NEC additions (row 13, for one) are known to the Shift-JIS table.
        const unsigned s1 = (j1 + 1) / 2 + (j1 <= 0x5E ? 0x70 : 0xB0);
        const unsigned s2 = (j1 & 1) ? j2 + (j2 >= 0x60 ? 0x20 : 0x1F) : j2 + 0x7E;
        const char sjis[2] = {static_cast<char>(s1), static_cast<char>(s2)};
        return one_char(cp932_.convert(std::string_view(sjis, 2)));
    }

private:
    static char32_t one_char(const std::optional<std::string>& s) {
        if (!s || s->size() != 4) return 0;
        const auto* b = reinterpret_cast<const unsigned char*>(s->data());
        return static_cast<char32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<unsigned>(b[3]) << 24));
    }
    host::IconvCodec euc_, cp932_;
};

Rows box(bool wide) {
    Rows g{};
    const std::uint16_t edge = wide ? 0x7FFE : 0x7E;
    const std::uint16_t sides = wide ? 0x4002 : 0x42;
    g[1] = edge;
    for (int r = 2; r < 14; ++r) g[r] = sides;
    g[14] = edge;
    return g;
}

// The hex file's glyphs: "XXXX:" and 32 hex digits (8 wide) or 64 (16 wide).
class HexFont {
public:
    explicit HexFont(std::istream& in) {
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const auto colon = line.find(':');
            const std::size_t digits = line.size() - colon - 1;
            if (colon == std::string::npos || (digits != 32 && digits != 64)) continue;
            Entry e{digits == 64, {}};
            const std::size_t per_row = e.wide ? 4 : 2;
            bool good = colon > 0;
            for (std::size_t r = 0; r < 16; ++r) {
                std::uint32_t v = 0;
                good = good && hex(line.substr(colon + 1 + r * per_row, per_row), v);
                e.rows[r] = static_cast<std::uint16_t>(v);
            }
            std::uint32_t code = 0;
            if (good && hex(line.substr(0, colon), code)) glyphs_[code] = e;
        }
    }

    std::size_t size() const { return glyphs_.size(); }

    // 8 wide; a 16-wide glyph has two pixel columns made one.
    Rows narrow(char32_t c) const {
        if (c == 0) return {};
        const auto it = glyphs_.find(c);
        if (it == glyphs_.end()) return box(false);
        Rows g = it->second.rows;
        if (it->second.wide) {
            for (auto& row : g) {
                std::uint16_t out = 0;
                for (int i = 0; i < 8; ++i) {
                    if (row & (0xC000 >> (2 * i))) out = static_cast<std::uint16_t>(out | (0x80 >> i));
                }
                row = out;
            }
        }
        return g;
    }

    // 16 wide; an 8-wide glyph is centred.
    Rows wide(char32_t c) const {
        const auto it = c == 0 ? glyphs_.end() : glyphs_.find(c);
        if (it == glyphs_.end()) return box(true);
        Rows g = it->second.rows;
        if (!it->second.wide) {
            for (auto& row : g) row = static_cast<std::uint16_t>(row << 4);
        }
        return g;
    }

private:
    struct Entry {
        bool wide;
        Rows rows;
    };
    static bool hex(std::string_view digits, std::uint32_t& v) {
        if (digits.empty() || digits.size() > 8) return false;
        for (char d : digits) {
            const int h = d >= '0' && d <= '9' ? d - '0' : d >= 'A' && d <= 'F' ? d - 'A' + 10 : d >= 'a' && d <= 'f' ? d - 'a' + 10 : -1;
            if (h < 0) return false;
            v = v * 16 + static_cast<std::uint32_t>(h);
        }
        return true;
    }
    std::unordered_map<char32_t, Entry> glyphs_;
};

void put_narrow(std::string& out, const Rows& g) {
    for (auto row : g) out += static_cast<char>(row);
}

void put_wide(std::string& out, const Rows& g) {
    for (auto row : g) {
        out += static_cast<char>(row >> 8);
        out += static_cast<char>(row);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: zq_chargen unifont_jp.hex zqcalc.cg\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    const HexFont font(in);
    if (font.size() == 0) {
        std::cerr << "zq_chargen: no glyphs in " << argv[1] << "\n";
        return 1;
    }
    std::string image(host::chargen::kMagic);
    try {
        const JisToUnicode jis_to_unicode;
        for (int code = 0; code < 256; ++code) put_narrow(image, font.narrow(unicode_of_single(static_cast<std::uint8_t>(code))));
        // Row 29h repeats the ASCII characters, row 2Ah the one-byte codes
        // A1h-FEh, row 2Bh the hiragana, all one cell wide.
        for (unsigned row = 0x29; row <= 0x2B; ++row) {
            for (unsigned cell = 0x21; cell <= 0x7E; ++cell) {
                const char32_t c = row == 0x29   ? unicode_of_single(static_cast<std::uint8_t>(cell))
                                   : row == 0x2A ? unicode_of_single(static_cast<std::uint8_t>(cell + 0x80))
                                                 : jis_to_unicode(static_cast<std::uint16_t>(0x2400 | cell));
                put_narrow(image, c == 0 ? box(false) : font.narrow(c));
            }
        }
        for (unsigned row = 0x21; row <= 0x7E; ++row) {
            for (unsigned cell = 0x21; cell <= 0x7E; ++cell) {
                const char32_t c = jis_to_unicode(static_cast<std::uint16_t>(row << 8 | cell));
                put_wide(image, c == U'\u3000' ? Rows{} : font.wide(c));  // the ideographic space stays blank
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "zq_chargen: " << e.what() << "\n";
        return 1;
    }
    if (image.size() != host::chargen::kSize) {
        std::cerr << "zq_chargen: the image came out " << image.size() << " bytes long\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(image.data(), static_cast<std::streamsize>(image.size()));
    out.close();
    if (!out) {
        std::cerr << "zq_chargen: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
