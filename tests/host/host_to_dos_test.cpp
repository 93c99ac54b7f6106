#include "host/host_to_dos.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(HostToDos, HostPathsBecomeDrivePaths) {
    EXPECT_EQ(dos_path("/etc/zq"), "C:\\etc\\zq");
    EXPECT_EQ(dos_path("/"), "C:\\");
    EXPECT_EQ(dos_path("relative/dir"), "relative/dir");
    EXPECT_EQ(dos_path(""), "");
}

TEST(HostToDos, EnvironmentKeepsOrderAndConvertsPathVariables) {
    const char* host[] = {"HOME=/home/u",     "PATH=/usr/bin:/bin:.", "ZQDEF=/etc/zq",  "LANG=C",
                          "ZQ_TMP=/tmp/zq",   "TMP=/tmp",             "TEMP=relative",  "COMSPEC=/bin/sh",
                          "EMPTY=",           "NOEQUALS",             nullptr};
    const std::vector<std::string> expected{
        "HOME=/home/u", "PATH=C:\\usr\\bin;C:\\bin;.", "ZQDEF=C:\\etc\\zq", "LANG=C", "ZQ_TMP=C:\\tmp\\zq",
        "TMP=C:\\tmp",  "TEMP=relative",               "COMSPEC=C:\\bin\\sh", "EMPTY="};
    EXPECT_EQ(dos_environment(host), expected);
}

TEST(HostToDos, ScreenTextBecomesShiftJisRows) {
    // "計算" is 8Ch 76h 8Eh 5Ah in Shift-JIS.
    const auto lines = screen_lines("A>dir\r\n\xe8\xa8\x88\xe7\xae\x97 ok\n\nlast");
    const std::vector<std::string> expected{"A>dir", "\x8C\x76\x8E\x5A ok", "", "last"};
    EXPECT_EQ(lines, expected);
}

TEST(HostToDos, ScreenTextIsCutAtEightyColumnsAndTwentyFourRows) {
    std::string text;
    for (int i = 0; i < 30; ++i) text += "row\n";
    EXPECT_EQ(screen_lines(text).size(), 24u);

    // 79 columns and a kanji: the kanji does not fit and is dropped whole.
    const std::string wide = std::string(79, 'x') + "\xe8\xa8\x88";
    EXPECT_EQ(screen_lines(wide).at(0), std::string(79, 'x'));
    EXPECT_EQ(screen_lines(std::string(90, 'y')).at(0), std::string(80, 'y'));
}

TEST(HostToDos, BadScreenTextNamesTheLine) {
    const char* bad[] = {"ok\n\xff\xfe bad", "ok\nok\n\xf0\x9f\x98\x80"};  // not UTF-8; no Shift-JIS form
    const char* where[] = {"line 2, byte 1", "line 3, byte 1"};
    for (int i = 0; i < 2; ++i) {
        try {
            screen_lines(bad[i]);
            ADD_FAILURE() << "accepted " << i;
        } catch (const ScreenTextError& e) {
            EXPECT_NE(std::string(e.what()).find(where[i]), std::string::npos) << e.what();
        }
    }
}

TEST(HostToDos, DefinitionTextInItsShiftJisForm) {
    // "税込" is 90h C5h 8Dh 9Eh in Shift-JIS; in UTF-8 it is also well-formed
    // Shift-JIS (E7 A8 8E E8 BE BC), and still read as UTF-8.
    const std::string sjis = "zqcalc_F1 \x90\xc5\x8d\x9e E*(100+T)/100\r\n";
    const std::string utf8 = "zqcalc_F1 \u7a0e\u8fbc E*(100+T)/100\r\n";
    const struct {
        const char* what;
        std::string bytes;
        std::optional<std::string> converted;
        int bad_line;
    } cases[] = {
        {"ASCII", "zqcalc_X 20\r\n", std::nullopt, 0},
        {"Shift-JIS, byte for byte", sjis, std::nullopt, 0},
        {"Shift-JIS with half-width kana", "; \xb6\xde\r\n", std::nullopt, 0},
        {"UTF-8", utf8, sjis, 0},
        {"UTF-8 with a byte-order mark", "\xef\xbb\xbf" + utf8, sjis, 0},
        {"a byte-order mark alone", "\xef\xbb\xbf", std::string(), 0},
        {"neither", "ok\r\nok\r\n\x90\xc5\xff\r\n", std::nullopt, 3},
        {"UTF-8 without a Shift-JIS form", "ok\n\xf0\x9f\x98\x80\n", std::nullopt, 2},
        {"marked, then not UTF-8", "\xef\xbb\xbfok\n\x90\xc5\n", std::nullopt, 2},
    };
    for (const auto& c : cases) {
        const DosText text = dos_text(c.bytes);
        EXPECT_EQ(text.sjis, c.converted) << c.what;
        EXPECT_EQ(text.bad_line, c.bad_line) << c.what;
    }
    // Which character lacks its Shift-JIS form, and none when the text is no UTF-8.
    const DosText emoji = dos_text("ok\n\u7a0e \U0001F600\n");
    EXPECT_EQ(emoji.missing, "\U0001F600");
    EXPECT_EQ(emoji.missing_code, U'\U0001F600');
    EXPECT_EQ(dos_text("ok\r\nok\r\n\x90\xc5\xff\r\n").missing, "");
}

}  // namespace
}  // namespace host
