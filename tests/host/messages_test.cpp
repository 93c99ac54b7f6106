#include "host/messages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace host {
namespace {

std::string compiled_catalog() {
    std::ifstream in(std::filesystem::path(ZQ_BINARY).parent_path() / "locale/ja/LC_MESSAGES/zqcalc.mo", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The page's reader of the catalog msgfmt wrote, as gettext reads it.
TEST(MessageCatalog, ReadsWhatMsgfmtWroteAndRefusesWhatIsNoCatalog) {
    const std::string mo = compiled_catalog();
    ASSERT_FALSE(mo.empty());
    MessageCatalog catalog;
    ASSERT_TRUE(catalog.read(mo));
    EXPECT_GT(catalog.size(), 100u);
    EXPECT_STREQ(catalog.find("the number on the display"), "表示中の数");
    EXPECT_STREQ(catalog.find("{1} → {2} at {3} %"), "{1} → {2}（税率 {3} %）");
    EXPECT_EQ(catalog.find("no such message"), nullptr);
    EXPECT_EQ(catalog.find(""), nullptr);  // the header is no message
    // Cut short, or with a table pointing past the end: refused whole.
    // (The last byte is the last text's terminator, which no length counts.)
    for (const std::size_t size : {std::size_t{0}, std::size_t{19}, mo.size() / 2, mo.size() - 2}) {
        MessageCatalog cut;
        EXPECT_FALSE(cut.read(std::string_view(mo).substr(0, size))) << size;
        EXPECT_EQ(cut.size(), 0u) << size;
    }
    std::string wrong = mo;
    wrong[0] ^= 1;  // not the magic number
    EXPECT_FALSE(catalog.read(wrong));
    EXPECT_EQ(catalog.size(), 0u);
}

TEST(Messages, FormatPutsTheValuesWhereTheMessageWantsThem) {
    EXPECT_EQ(format("{2} を {1} に", {"a", "b"}), "b を a に");
    EXPECT_EQ(format("{WAIT {1}}: not a number", {"x"}), "{WAIT x}: not a number");
    EXPECT_EQ(format("{1} and {3}", {"one"}), "one and {3}");  // a value not given stays as written
    EXPECT_EQ(format("{1}", {"{2}"}), "{2}");                    // values are not read again
    EXPECT_EQ(display_columns("税込 F1"), 7u);
}

}  // namespace
}  // namespace host
