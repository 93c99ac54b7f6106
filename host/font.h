// The character generator: 8 x 16 glyphs for one-byte codes and for the
// half-width JIS rows 29h-2Bh, 16 x 16 glyphs for JIS X 0208 kanji, drawn from
// GNU Unifont's Japanese hex file. The file is read on first use; a glyph is
// looked up and decoded when it is first asked for. Without the file every visible character
// is an empty box, and one message says why.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace host {

// 16 rows, top first. An 8-wide glyph uses bits 7..0 of each row (bit 7
// leftmost); a 16-wide glyph bits 15..0 (bit 15 leftmost).
struct Glyph {
    std::array<std::uint16_t, 16> rows{};
};

class IconvCodec;

class Font {
public:
    explicit Font(std::filesystem::path file = ZQ_FONT_FILE, std::ostream* messages = nullptr);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const Glyph& single(std::uint8_t code);       // one-byte code, 8 wide
    const Glyph& kanji(std::uint16_t jis);        // JIS X 0208 code such as 2422h, 16 wide
    const Glyph& half_width(std::uint16_t jis);   // JIS rows 29h-2Bh, 8 wide

    bool available();  // the file was found and read (loads it)

    // The Unicode character a one-byte code of the PC-9801 shows, 0 for a blank.
    static char32_t unicode_of_single(std::uint8_t code);

private:
    void load();
    bool find_line(char32_t c, std::size_t& digits_at, std::size_t& digits) const;
    bool lookup(char32_t c, Glyph& g, bool& wide);
    Glyph narrow(char32_t c);
    Glyph wide(char32_t c);
    char32_t unicode_of_jis(std::uint16_t jis);

    std::filesystem::path file_;
    std::ostream* messages_;
    bool loaded_ = false;
    bool available_ = false;
    // The file mapped, not read: a picture needs a few hundred of its 60,000
    // lines, and only the pages bisected on the way to them are ever loaded.
    class Mapping;
    std::unique_ptr<Mapping> mapping_;
    std::string_view data_;
    std::unordered_map<std::uint32_t, Glyph> cache_;
    std::unique_ptr<IconvCodec> euc_, cp932_;
};

}  // namespace host
