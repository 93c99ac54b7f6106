// The far string helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/zqa.h"

namespace {

TEST(FrameStrings, ItoaPadsAndNeverExceedsFiveDigits)
{
    struct Case {
        unsigned n;
        int len;
        const char* text;
    };
    const Case cases[] = {
        {5, 2, "05"},     {1995, 4, "1995"}, {100, 0, "100"},     {0, 0, "0"},
        {42, 5, "00042"}, {42, 7, "00042"},  {65535, 0, "65535"}, {10000, 0, "10000"},
        {1, 1, "1"},      {7, 3, "007"},     {123, 2, "123"},
    };
    for (const Case& c : cases) {
        char buf[8];
        std::memset(buf, 'x', sizeof buf);
        ZQa_itoa(c.n, buf, c.len);
        EXPECT_STREQ(buf, c.text) << c.n << " len " << c.len;
    }
}

TEST(FrameStrings, MidCopiesWhatIsThere)
{
    struct Case {
        int pos, len;
        const char* text;
        int result;
    };
    const Case cases[] = {
        {2, 3, "CDE", 3}, {2, 30, "CDEF", 4}, {6, 3, "", 0}, {9, 3, "", 0}, {0, 0, "", 0}, {0, 6, "ABCDEF", 6},
    };
    for (const Case& c : cases) {
        char buf[32] = "garbage";
        EXPECT_EQ(ZQa_mid(buf, "ABCDEF", c.pos, c.len), c.result) << c.pos << "," << c.len;
        EXPECT_STREQ(buf, c.text) << c.pos << "," << c.len;
    }
}

TEST(FrameStrings, MidCutsInPlace)
{
    char buf[16] = "ABCDEF";
    EXPECT_EQ(ZQa_mid(buf, buf, 1, 3), 3);
    EXPECT_STREQ(buf, "BCD");
}

TEST(FrameStrings, PadchrFillsFromPosAndTerminatesAtSlen)
{
    char buf[18];
    std::memset(buf, 'x', sizeof buf);
    ZQa_padchr(buf, 16, 0, 0);
    for (int i = 0; i < 17; i++)
        EXPECT_EQ(buf[i], 0) << i;
    EXPECT_EQ(buf[17], 'x');

    char part[8] = "ABCDEFG";
    ZQa_padchr(part, 5, 2, '-');
    EXPECT_STREQ(part, "AB---");
    EXPECT_EQ(part[6], 'G');
}

TEST(FrameStrings, SrchFindsFirstOrLastButNeverTheNul)
{
    const char* s = "A.B.C";
    EXPECT_EQ(ZQa_srch(s, '.', 0), s + 1);
    EXPECT_EQ(ZQa_srch(s, '.', 1), s + 3);
    EXPECT_EQ(ZQa_srch(s, 'X', 0), nullptr);
    EXPECT_EQ(ZQa_srch(s, 'X', 1), nullptr);
    EXPECT_EQ(ZQa_srch(s, 0, 0), nullptr);
    const char kanji[] = "\x82\xa0\x82";  // 'あ' and a lead byte
    EXPECT_EQ(ZQa_srch(kanji, 0x82, 1), kanji + 2);
}

TEST(FrameStrings, ScpyWithAndWithoutLength)
{
    char buf[8];
    std::memset(buf, 'x', sizeof buf);
    ZQa_scpy(buf, "AB", 3);
    EXPECT_EQ(std::string(buf, 5), std::string("AB\0\0x", 5));

    std::memset(buf, 'x', sizeof buf);
    ZQa_scpy(buf, "AB", 0);
    EXPECT_EQ(std::string(buf, 4), std::string("AB\0x", 4));

    ZQa_scpy(buf, "ABCDEF", 2);
    EXPECT_STREQ(buf, "AB");
}

TEST(FrameStrings, ScatSlenAtoi)
{
    char buf[16] = "ZQ";
    ZQa_scat(buf, ".def");
    EXPECT_STREQ(buf, "ZQ.def");
    EXPECT_EQ(ZQa_slen(buf), 6);
    EXPECT_EQ(ZQa_slen(""), 0);

    EXPECT_EQ(ZQa_atoi("1995"), 1995);
    EXPECT_EQ(ZQa_atoi(""), 0);
    EXPECT_EQ(ZQa_atoi("1A"), 1 * 10 + ('A' - '0'));  // no check: every byte is a digit
    EXPECT_EQ(ZQa_atoi("65536"), 0);                  // 16-bit wrap-around
}

}  // namespace
