// The built-in CP932 tables convert as the C library's iconv does, from
// which the build made them: every code decoded, every character encoded,
// and the offsets of what does not convert.
#include "host/cp932.h"

#include <gtest/gtest.h>

#include <string>

#include "host/iconv_codec.h"

namespace host {
namespace {

std::string utf8_of(char32_t c) {
    std::string s;
    if (c < 0x80) return std::string(1, static_cast<char>(c));
    if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
    } else {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    s += static_cast<char>(0x80 | (c & 0x3F));
    return s;
}

TEST(Cp932, EveryCodeDecodesAsIconvDecodesIt) {
    const IconvCodec iconv("UTF-8", "CP932");
    int pairs = 0;
    for (int lead = 0; lead < 256; ++lead) {
        const std::string one(1, static_cast<char>(lead));
        EXPECT_EQ(cp932::to_utf8(one), iconv.convert(one)) << std::hex << lead;
        if (cp932::lead_index(static_cast<std::uint8_t>(lead)) < 0) continue;
        for (int trail = 0; trail < 256; ++trail) {
            const std::string two{static_cast<char>(lead), static_cast<char>(trail)};
            const auto want = iconv.convert(two);
            ASSERT_EQ(cp932::to_utf8(two), want) << std::hex << lead << ' ' << trail;
            if (want) ++pairs;
        }
    }
    EXPECT_GT(pairs, 7000);
}

TEST(Cp932, EveryCharacterEncodesAsIconvEncodesIt) {
    const IconvCodec iconv("CP932", "UTF-8");
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (c >= 0xD800 && c < 0xE000) continue;
        const std::string text = utf8_of(c);
        ASSERT_EQ(cp932::from_utf8(text), iconv.convert(text)) << std::hex << static_cast<unsigned>(c);
    }
}

TEST(Cp932, TheWindowsCharactersAndWhatDoesNotConvert) {
    // ① ～ － ∥ ㈱ and a kanji, as the Windows code page has them.
    const std::string windows = "\xe2\x91\xa0\xef\xbd\x9e\xef\xbc\x8d\xe2\x88\xa5\xe3\x88\xb1\xe8\xa8\x88";
    EXPECT_EQ(cp932::from_utf8(windows), std::string("\x87\x40\x81\x60\x81\x7c\x81\x61\x87\x8a\x8c\x76"));
    EXPECT_EQ(cp932::to_utf8("\x87\x40\x81\x60\x81\x7c\x81\x61\x87\x8a\x8c\x76"), windows);

    struct Case {
        std::string text;
        bool from_utf8;
        std::size_t bad_at;
    };
    const Case cases[] = {
        {"ab\xf0\x9f\x98\x80", true, 2},  // beyond the BMP
        {"a\xc3", true, 1},               // cut short
        {"a\xc0\xaf", true, 1},           // overlong
        {"\xed\xa0\x80", true, 0},        // a surrogate
        {"xy\x81", false, 2},             // a lead byte at the end
        {"\x81\x7f", false, 0},           // no such trail byte
    };
    for (const auto& c : cases) {
        std::size_t at = 99, want_at = 98;
        const auto got = c.from_utf8 ? cp932::from_utf8(c.text, &at) : cp932::to_utf8(c.text, &at);
        const IconvCodec iconv(c.from_utf8 ? "CP932" : "UTF-8", c.from_utf8 ? "UTF-8" : "CP932");
        EXPECT_EQ(got, std::nullopt) << c.text;
        EXPECT_EQ(at, c.bad_at) << c.text;
        EXPECT_EQ(iconv.convert(c.text, &want_at), std::nullopt) << c.text;
        EXPECT_EQ(at, want_at) << c.text;
    }
}

// The web edition's IconvCodec reads UTF-8 into UTF-32LE without iconv: the
// same characters, and the same offset of the first malformed sequence
// (overlong forms, surrogates, beyond U+10FFFF, cut short, stray trail bytes).
TEST(Cp932, Utf8ReadsAsIconvReadsIt) {
    const IconvCodec iconv("UTF-32LE", "UTF-8");
    const std::string cases[] = {
        "", "abc", "\xE5\x8D\x8A\xE5\x88\x86", "\xF0\x9F\x98\x80 \xC2\xA9", "\xEF\xBB\xBFx",
        "a\xC0\xAF", "\xE0\x80\xAF", "\xF0\x80\x80\xAF", "ok\xED\xA0\x80", "\xF4\x90\x80\x80",
        "\xE5\x8D", "x\x80", "\xFF", "\xC2", "ab\xF5\x80\x80\x80"};
    for (const std::string& text : cases) {
        std::size_t want_at = 99, got_at = 99;
        const auto want = iconv.convert(text, &want_at);
        EXPECT_EQ(cp932::utf32le_from_utf8(text, &got_at), want) << text;
        if (!want) {
            EXPECT_EQ(got_at, want_at) << text;
        }
        EXPECT_EQ(cp932::first_malformed_utf8(text), want ? std::string::npos : want_at) << text;
    }
}

}  // namespace
}  // namespace host
