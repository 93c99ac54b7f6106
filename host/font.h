// The character generator: 8 x 16 glyphs for one-byte codes and for the
// half-width JIS rows 29h-2Bh, 16 x 16 glyphs for JIS X 0208, read from the
// image zq_chargen builds from GNU Unifont (tools/chargen/chargen.cpp gives
// its layout). The image is mapped on first use; a glyph is decoded when it is
// first asked for. Without a good image every visible character is an empty
// box, and one message says why.
//
// The image may come in two parts (the web page shows its first picture
// before the whole image has arrived): beside a first part lies FILE.first,
// the kanji it holds, one hexadecimal JIS code a line. A kanji outside them
// is drawn blank, not kept, and lacking() turns true, until complete() is
// called once the whole image has taken the first part's place.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace host {

class TextOut;

// 16 rows, top first. An 8-wide glyph uses bits 7..0 of each row (bit 7
// leftmost); a 16-wide glyph bits 15..0 (bit 15 leftmost).
struct Glyph {
    std::array<std::uint16_t, 16> rows{};
};

class Font {
public:
    // A relative `file` is found in the program's data folder (data_directory()).
    // The message about a bad image goes to `messages`, without one to stderr.
    explicit Font(std::filesystem::path file = ZQ_FONT_FILE, TextOut* messages = nullptr);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const Glyph& single(std::uint8_t code);       // one-byte code, 8 wide
    const Glyph& kanji(std::uint16_t jis);        // JIS X 0208 code such as 2422h, 16 wide
    const Glyph& half_width(std::uint16_t jis);   // JIS rows 29h-2Bh, 8 wide

    bool available();  // the image was found and is good (loads it)

    // A kanji the first part lacks was asked for since it was loaded.
    bool lacking() const { return lacking_; }
    // The whole image is at the file now: it is read again when next needed.
    void complete();

private:
    void load();
    void read_first_part_list();
    const Glyph& glyph(std::uint32_t key, std::size_t offset, bool wide, bool blank);

    std::filesystem::path file_;
    TextOut* messages_;
    bool loaded_ = false;
    // The image mapped, not read: a picture needs a few hundred of its
    // glyphs, and only their pages are ever loaded.
    class Mapping;
    std::unique_ptr<Mapping> mapping_;
    std::string_view image_;  // empty unless the image is good
    std::optional<std::bitset<94 * 94>> held_;  // a first part's kanji
    bool lacking_ = false;
    std::unordered_map<std::uint32_t, Glyph> cache_;
};

}  // namespace host
