#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc98/machine.h"

namespace pc98 {
namespace {

namespace fs = std::filesystem;

class DosFiles : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("zq_dosfiles_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "Etc" / "zq");
        write(root / "ZQCALC.def", "CALC 1\r\n");
        write(root / "Etc" / "zq" / "ZQ.def", "0123456789");
        write(root / "lower.txt", "low");
        m.dos().map_drive('A', root);
        m.dos().map_drive('c', root / "Etc");
    }
    void TearDown() override { fs::remove_all(root); }

    static void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

    // Puts `path` into the program's data block and calls int 21h 3Dh.
    Regs open(const std::string& path, std::uint8_t mode = 0) {
        const std::uint16_t ds = m.dos().data_segment();
        for (std::size_t i = 0; i <= path.size(); ++i)
            m.write8(ds, static_cast<std::uint16_t>(i), i < path.size() ? static_cast<std::uint8_t>(path[i]) : 0);
        Regs r;
        r.ax = static_cast<std::uint16_t>(0x3D00 | mode);
        r.ds = ds;
        r.dx = 0;
        m.intr(0x21, r);
        return r;
    }

    Regs read(std::uint16_t handle, std::uint16_t count) {
        Regs r;
        r.ax = 0x3F00;
        r.bx = handle;
        r.cx = count;
        r.ds = m.dos().data_segment();
        r.dx = 0x1000;
        m.intr(0x21, r);
        return r;
    }

    std::string buffer(std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(m.read8(m.dos().data_segment(), static_cast<std::uint16_t>(0x1000 + i))));
        return s;
    }

    Regs close(std::uint16_t handle) {
        Regs r;
        r.ax = 0x3E00;
        r.bx = handle;
        m.intr(0x21, r);
        return r;
    }

    Machine m;
    fs::path root;
};

TEST_F(DosFiles, PathsResolveThroughDrivesWithCaseInsensitiveMatch) {
    struct Case {
        const char* dos;
        fs::path host;  // empty: not resolvable
    } cases[] = {
        {"A:\\ZQCALC.def", "ZQCALC.def"},
        {"a:\\zqcalc.DEF", "ZQCALC.def"},
        {"ZQCALC.DEF", "ZQCALC.def"},           // no drive: root of A:
        {"\\etc\\ZQ\\zq.def", "Etc/zq/ZQ.def"},
        {"A:/Etc/zq/./ZQ.def", "Etc/zq/ZQ.def"},
        {"A:\\Etc\\zq\\..\\..\\LOWER.TXT", "lower.txt"},
        {"C:\\ZQ\\ZQ.DEF", "Etc/zq/ZQ.def"},    // C: is mapped onto Etc
        {"A:\\..\\ZQCALC.def", {}},              // never above a drive's root
        {"A:\\missing.def", {}},
        {"A:\\nodir\\ZQ.def", {}},
        {"Q:\\ZQCALC.def", {}},                  // unmapped drive
    };
    for (const Case& c : cases) {
        const fs::path got = m.dos().host_path(c.dos);
        if (c.host.empty()) {
            EXPECT_TRUE(got.empty()) << c.dos << " -> " << got;
        } else {
            EXPECT_EQ(fs::canonical(got), fs::canonical(root / c.host)) << c.dos;
        }
    }
}

TEST_F(DosFiles, ExactNameWinsOverACaseVariant) {
    write(root / "zqcalc.def", "other");
    if (fs::equivalent(root / "zqcalc.def", root / "ZQCALC.def")) GTEST_SKIP() << "case-insensitive host file system";
    EXPECT_EQ(m.dos().host_path("A:\\zqcalc.def"), root / "zqcalc.def");
    EXPECT_EQ(m.dos().host_path("A:\\ZQCALC.def"), root / "ZQCALC.def");
}

TEST_F(DosFiles, OfSeveralCaseVariantsTheFirstInNameOrderIsTaken) {
    // Short names have their spellings tried one by one, long ones the
    // directory read: both must pick the same entry.
    struct Case {
        const char* ask;
        std::vector<const char*> present;
        const char* expect;
    } cases[] = {
        {"ab.c", {"aB.c", "Ab.c", "ab.C"}, "Ab.c"},
        {"ab.c", {"ab.C", "aB.c"}, "aB.c"},
        {"AB.C", {"ab.c", "Ab.c"}, "Ab.c"},
        {"1.2", {"1.2"}, "1.2"},
        {"longername.def", {"longerName.def", "LongerName.def", "longername.DEF"}, "LongerName.def"},
    };
    for (const Case& c : cases) {
        const fs::path dir = root / "variants";
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const char* name : c.present) write(dir / name, name);
        if (c.present.size() > 1 && fs::equivalent(dir / c.present[0], dir / c.present[1]))
            GTEST_SKIP() << "case-insensitive host file system";
        EXPECT_EQ(m.dos().host_path(std::string("A:\\VARIANTS\\") + c.ask), dir / c.expect) << c.ask;
    }
}

TEST_F(DosFiles, OpenReadClose) {
    Regs r = open("c:\\zq\\zq.def");
    ASSERT_FALSE(r.carry()) << r.ax;
    const std::uint16_t h = r.ax;
    EXPECT_GE(h, 5);

    r = read(h, 4);
    EXPECT_FALSE(r.carry());
    EXPECT_EQ(r.ax, 4);
    EXPECT_EQ(buffer(4), "0123");
    r = read(h, 100);  // the rest, then nothing at the end
    EXPECT_EQ(r.ax, 6);
    EXPECT_EQ(buffer(6), "456789");
    r = read(h, 100);
    EXPECT_FALSE(r.carry());
    EXPECT_EQ(r.ax, 0);

    // A second handle reads independently.
    Regs other = open("A:\\lower.txt");
    ASSERT_FALSE(other.carry());
    EXPECT_NE(other.ax, h);
    EXPECT_EQ(read(other.ax, 10).ax, 3);

    EXPECT_FALSE(close(h).carry());
    r = close(h);
    EXPECT_TRUE(r.carry());
    EXPECT_EQ(r.ax, 6);
    r = read(h, 1);
    EXPECT_TRUE(r.carry());
    EXPECT_EQ(r.ax, 6);
}

TEST_F(DosFiles, OpenRefusals) {
    fs::create_directories(root / "locked");
    ASSERT_EQ(::mkfifo((root / "pipe.def").c_str(), 0600), 0);
    write(root / "secret.txt", "x");
    fs::permissions(root / "secret.txt", fs::perms::none);
    const bool unreadable = !std::ifstream(root / "secret.txt").is_open();  // false when running as root

    struct Case {
        const char* path;
        std::uint8_t mode;
        std::uint16_t error;
    } cases[] = {
        {"A:\\missing.def", 0, 2},
        {"A:\\nodir\\x.def", 0, 3},
        {"A:\\ZQCALC.def\\x", 0, 3},  // a file used as a directory
        {"Q:\\x", 0, 3},
        {"A:\\locked", 0, 5},
        {"A:\\", 0, 5},
        {"A:\\pipe.def", 0, 5},     // would block the program
        {"A:\\ZQCALC.def", 1, 5},     // write access
        {"A:\\ZQCALC.def", 2, 5},
    };
    for (const Case& c : cases) {
        Regs r = open(c.path, c.mode);
        EXPECT_TRUE(r.carry()) << c.path;
        EXPECT_EQ(r.ax, c.error) << c.path;
    }
    if (unreadable) {
        Regs r = open("A:\\secret.txt");
        EXPECT_TRUE(r.carry());
        EXPECT_EQ(r.ax, 5);
    }
}

TEST_F(DosFiles, RunningOutOfHandlesIsReported) {
    std::vector<std::uint16_t> handles;
    Regs r;
    for (int i = 0; i < 40; ++i) {
        r = open("A:\\lower.txt");
        if (r.carry()) break;
        handles.push_back(r.ax);
    }
    EXPECT_TRUE(r.carry());
    EXPECT_EQ(r.ax, 4);
    EXPECT_FALSE(handles.empty());
    EXPECT_FALSE(close(handles.front()).carry());
    EXPECT_FALSE(open("A:\\lower.txt").carry());
}

TEST_F(DosFiles, AFolderSeenOverTheDriveTakesThePlaceOfItsFiles) {
    const fs::path over = root / "over";
    fs::create_directories(over);
    write(over / "zqcalc.def", "mine");
    write(over / "Etc", "");  // a file of a directory's name hides nothing
    m.dos().map_drive('A', root, over);
    const struct {
        const char* dos;
        fs::path expect;
    } cases[] = {
        {"A:\\ZQCALC.DEF", over / "zqcalc.def"},  // matched without regard to case in the folder over it
        {"A:\\lower.txt", root / "lower.txt"},
        {"A:\\Etc\\zq\\ZQ.def", root / "Etc" / "zq" / "ZQ.def"},
        {"A:\\missing", fs::path()},
    };
    for (const auto& c : cases) EXPECT_EQ(m.dos().host_path(c.dos), c.expect) << c.dos;
}

TEST_F(DosFiles, TheHostsReaderGivesTheBytesOfAFile) {
    m.dos().set_file_reader([this](const fs::path& file) -> std::optional<std::string> {
        if (file == root / "lower.txt") return std::string("LOW!");
        return std::nullopt;
    });
    const struct {
        const char* dos;
        std::string bytes;
    } cases[] = {{"A:\\lower.txt", "LOW!"}, {"A:\\ZQCALC.def", "CALC 1\r\n"}};
    for (const auto& c : cases) {
        const Regs o = open(c.dos);
        ASSERT_FALSE(o.carry()) << c.dos;
        const Regs r = read(o.ax, 100);
        ASSERT_FALSE(r.carry()) << c.dos;
        EXPECT_EQ(buffer(r.ax), c.bytes) << c.dos;
        EXPECT_EQ(read(o.ax, 100).ax, 0) << c.dos;
    }
}

}  // namespace
}  // namespace pc98
