/*
 * Checks the tape roll against real files in a temporary directory. Most cases write through one
 * TapeRoll or a plain stream, then build another TapeRoll on the same path to see what was kept.
 * They cover the dated line of each run, the limits on lines and bytes, and a path that is no
 * regular file.
 */
#include "host/window/tape_roll.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "host/window/tape_panel.h"
#include "x_session.h"

namespace host {
namespace {

using window_test::slurp;
using window_test::TempDir;

TEST(TapeRoll, EachRunBeginsWithItsDatedLineAndTheFileHoldsWhatThePanelShows) {
    EXPECT_EQ(TapeRoll::separator(0).size(), static_cast<std::size_t>(TapePanel::kColumns));
    TempDir dir;
    // The state directory does not exist yet; the roll has to make it for its first write.
    const auto file = dir / "state/tape";
    {
        TapeRoll roll(file, nullptr);
        EXPECT_FALSE(std::filesystem::exists(file)) << "a run without a key writes nothing";
        roll.add("  12 +");
        roll.add("  3 =");
        // Two lines added and the dated line that the first of them brought.
        EXPECT_EQ(roll.lines().size(), 3u);
        EXPECT_EQ(roll.lines()[0].substr(0, 4), "=== ");
        EXPECT_EQ(slurp(file), roll.text());  // written as made
    }
    TapeRoll next(file, nullptr);
    EXPECT_EQ(next.lines().size(), 3u);  // the earlier run's, read back
    next.add("  6 ✱");
    // Three lines read back, this run's dated line at index 3, and the new line.
    EXPECT_EQ(next.lines().size(), 5u);
    EXPECT_EQ(next.lines()[3].substr(0, 4), "=== ");
    next.clear();
    EXPECT_TRUE(next.lines().empty());
    EXPECT_EQ(slurp(file), "");
    next.add("  1 +");  // after a cut, the run is dated again
    EXPECT_EQ(next.lines().size(), 2u);
}

TEST(TapeRoll, TheOldestLinesGoFirst) {
    TempDir dir;
    const auto file = dir / "tape";
    {
        std::ofstream out(file);
        for (std::size_t i = 0; i < TapeRoll::kMaxLines + 100; ++i) out << "line " << i << "\n";
    }
    TapeRoll roll(file, nullptr);
    ASSERT_EQ(roll.lines().size(), TapeRoll::kMaxLines);
    EXPECT_EQ(roll.lines().front(), "line 100");
    EXPECT_EQ(TapeRoll(file, nullptr).lines().size(), TapeRoll::kMaxLines) << "the file was cut too";
    // One more than a tenth of the limit is added, so a roll that never trimmed while adding would
    // break the bound below.
    for (std::size_t i = 0; i < TapeRoll::kMaxLines / 10 + 1; ++i) roll.add("more");
    EXPECT_LE(roll.lines().size(), TapeRoll::kMaxLines + TapeRoll::kMaxLines / 10);
    EXPECT_EQ(roll.lines().back(), "more");
    EXPECT_EQ(TapeRoll(file, nullptr).lines().back(), "more");
}

TEST(TapeRoll, ALongFileIsReadFromItsEndAndAFileOfAnotherKindIsLeftAlone) {
    TempDir dir;
    const auto file = dir / "tape";
    {
        std::ofstream out(file);
        // The file is 6 bytes over the limit, so its last kFileLimit bytes begin inside the run of
        // x.
        out << std::string(TapeRoll::kFileLimit, 'x') << "\nlast\n";
    }
    TapeRoll roll(file, nullptr);
    ASSERT_EQ(roll.lines().size(), 1u);  // the line cut by the limit is dropped
    EXPECT_EQ(roll.lines()[0], "last");

    // /dev/zero has no end, so a roll that tried to read it whole would never return.
    std::filesystem::create_symlink("/dev/zero", dir / "zero");
    StringOut warn;
    TapeRoll zero(dir / "zero", &warn);
    zero.add("  1 +");
    zero.clear();
    EXPECT_EQ(zero.lines().size(), 0u);
    // The exact match also shows that opening, adding and clearing give one warning between them.
    EXPECT_EQ(warn.text(), "zqcalc: " + (dir / "zero").string() + " is not a regular file; it is ignored\n");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "zero"));
}

}  // namespace
}  // namespace host
