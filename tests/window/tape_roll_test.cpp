#include "host/window/tape_roll.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>

#include "host/window/tape_panel.h"
#include "host/window/window_state.h"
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

// Two windows on one roll, as two TapeRolls on one file: each chain whole
// however their keys come, a trim of either from the file itself, a cut
// keeping what the other wrote since, and the other's lines after it kept.
TEST(TapeRoll, AStateFolderThatCannotBeMadeIsTheReasonGivenForTheRollAndTheScale) {
    // A folder in a place no one may write (for root too: /sys), and for a
    // user a folder of their own made read-only; the file is then missing,
    // but its folder's reason is the one to say.
    TempDir dir;
    std::vector<std::filesystem::path> places{"/sys/zqcalc-state-test"};
    if (geteuid() != 0) {
        std::filesystem::create_directories(dir / "readonly");
        std::filesystem::permissions(dir / "readonly", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        places.push_back(dir / "readonly/zqcalc");
    }
    // And a state folder that is a file: the roll's path cannot be reached.
    std::ofstream(dir / "plain") << "a file";
    StringOut said;
    TapeRoll lost(dir / "plain/tape", &said);
    EXPECT_EQ(said.text(), "zqcalc: cannot keep the tape in " + (dir / "plain/tape").string() + ": " +
                               std::strerror(ENOTDIR) + "\n");
    for (const auto& folder : places) {
        if (mkdir(folder.c_str(), 0700) == 0) {
            rmdir(folder.c_str());
            continue;  // this machine lets it be made
        }
        const std::string why = std::strerror(errno);
        StringOut warn;
        TapeRoll roll(folder / "tape", &warn);
        roll.add("  1 +");
        roll.add("  2 =");
        EXPECT_EQ(warn.text(), "zqcalc: cannot keep the tape in " + (folder / "tape").string() + ": " + why + "\n");
        EXPECT_EQ(roll.lines().size(), 3u) << "the panel keeps the lines all the same";
        warn.clear();
        save_window_scales(folder / "window", {2, {}}, &warn);
        EXPECT_EQ(warn.text(), "zqcalc: cannot keep the window's scale in " + (folder / "window").string() + ": " + why + "\n");
    }
}

TEST(TapeRoll, TwoWindowsKeepOneRecordMixingNoChainAndLosingNoLine) {
    TempDir dir;
    const auto file = dir / "tape";
    const std::size_t trim_at = TapeRoll::kMaxLines + TapeRoll::kMaxLines / 10;
    {
        std::ofstream out(file);
        for (std::size_t i = 0; i + 3 < trim_at; ++i) out << "old " << i << "\n";
    }
    TapeRoll a(file, nullptr), b(file, nullptr);
    a.add("5 +");
    b.add("7 +");
    b.add("8 =");
    b.add("15 \u2731");  // B's separator and chain pass the limit: B trims
    a.add("6 =");
    a.add("11 \u2731");
    std::string roll = slurp(file);
    EXPECT_EQ(roll.find("old 0\n"), std::string::npos) << "not trimmed";
    const std::string b_chain = "7 +\n8 =\n15 \u2731\n", a_chain = "5 +\n6 =\n11 \u2731\n";
    EXPECT_NE(roll.find("old " + std::to_string(trim_at - 4) + "\n=== "), std::string::npos);
    EXPECT_NE(roll.find(b_chain), std::string::npos) << roll.substr(roll.size() - 200);
    EXPECT_NE(roll.find(a_chain), std::string::npos) << roll.substr(roll.size() - 200);
    EXPECT_EQ(a.text(), roll) << "A's panel shows the record";

    // B cuts: A's chain came after B last read the file, and stays; A's
    // lines after the cut go into the new file.
    b.clear();
    roll = slurp(file);
    EXPECT_EQ(roll.substr(0, 4), "=== ");  // A's separator
    EXPECT_EQ(roll.substr(roll.find('\n') + 1), a_chain);
    a.add("2 \u00d7");
    a.add("3 =");
    a.add("6 \u2731");
    roll = slurp(file);
    EXPECT_EQ(roll.substr(roll.find('\n') + 1), a_chain + "2 \u00d7\n3 =\n6 \u2731\n");
    EXPECT_EQ(TapeRoll(file, nullptr).text(), roll);
    // A chain still open is written when its window closes.
    {
        TapeRoll c(file, nullptr);
        c.add("9 +");
        EXPECT_EQ(slurp(file), roll);
    }
    const std::string closed = slurp(file).substr(roll.size());
    EXPECT_EQ(closed.substr(0, 4), "=== ");
    EXPECT_EQ(closed.substr(closed.find('\n') + 1), "9 +\n");
}

// A write the disk refuses (here the file-size limit) is cut back to the
// last whole line; a last line a dead run left without its end is ended
// before the next run's first.
TEST(TapeRoll, AFailedWriteIsCutBackAndNoLineIsGluedToATornOne) {
    TempDir dir;
    const auto file = dir / "tape";
    std::ofstream(file) << "old\n";
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{20, 20};
        setrlimit(RLIMIT_FSIZE, &limit);
        StringOut warn;
        {
            TapeRoll roll(file, &warn);
            roll.add("               6 =");
        }
        _exit(warn.text().find("File too large") != std::string::npos ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(status, 0) << "the failure was not reported";
    EXPECT_EQ(slurp(file), "old\n");

    std::ofstream(file, std::ios::app) << "               6";
    {
        TapeRoll roll(file, nullptr);
        roll.add("1 =");
        ASSERT_EQ(roll.lines().size(), 4u);
        EXPECT_EQ(roll.lines()[1], "               6");
    }
    const std::string roll = slurp(file);
    EXPECT_EQ(roll.substr(0, 21), "old\n               6\n");
    EXPECT_EQ(roll.substr(21, 4), "=== ");
    EXPECT_EQ(roll.substr(roll.size() - 4), "1 =\n");
}

}  // namespace
}  // namespace host
