#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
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
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "variants" + std::to_string(n++);
        const fs::path dir = root / name;
        fs::create_directories(dir);
        for (const char* present : c.present) write(dir / present, present);
        if (c.present.size() > 1 && fs::equivalent(dir / c.present[0], dir / c.present[1]))
            GTEST_SKIP() << "case-insensitive host file system";
        EXPECT_EQ(m.dos().host_path("A:\\" + name + "\\" + c.ask), dir / c.expect) << c.ask;
    }
}

// The lookup as it was before directories were remembered: every component
// matched exactly, else its other spellings tried in name order (up to 64),
// else the directory's entries read.
fs::path spelling_by_spelling(const fs::path& root, const std::string& dos_path) {
    const auto same = [](const std::string& a, const std::string& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
               });
    };
    const auto find_entry = [&](const fs::path& dir, const std::string& name) -> fs::path {
        std::error_code ec;
        if (fs::exists(fs::symlink_status(dir / name, ec))) return dir / name;
        std::vector<std::size_t> letters;
        for (std::size_t i = 0; i < name.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(name[i]))) letters.push_back(i);
        if (letters.size() <= 6) {
            for (unsigned n = 0; n < (1u << letters.size()); ++n) {
                std::string spelling = name;
                for (std::size_t k = 0; k < letters.size(); ++k) {
                    const auto c = static_cast<unsigned char>(name[letters[k]]);
                    spelling[letters[k]] = static_cast<char>((n >> (letters.size() - 1 - k)) & 1u ? std::tolower(c) : std::toupper(c));
                }
                if (spelling != name && fs::exists(fs::symlink_status(dir / spelling, ec))) return dir / spelling;
            }
            return {};
        }
        std::vector<std::string> matches;
        for (const auto& e : fs::directory_iterator(dir, ec))
            if (same(e.path().filename().string(), name)) matches.push_back(e.path().filename().string());
        return matches.empty() ? fs::path{} : dir / *std::min_element(matches.begin(), matches.end());
    };
    std::string rest = dos_path.substr(2);  // after "A:"
    std::vector<fs::path> trail{root};
    std::string part;
    for (char c : rest + '\\') {
        if (c != '\\') {
            part.push_back(c);
            continue;
        }
        if (part.empty() || part == ".") {
            part.clear();
            continue;
        }
        if (part == "..") {
            if (trail.size() == 1) return {};
            trail.pop_back();
        } else {
            if (!fs::is_directory(trail.back())) return {};
            fs::path next = find_entry(trail.back(), part);
            if (next.empty()) return {};
            trail.push_back(next);
        }
        part.clear();
    }
    return trail.back();
}

TEST_F(DosFiles, RememberedDirectoriesFindWhatEverySpellingFound) {
    // A small directory is read once, a big one (thousands of entries, as on
    // PATH) asked spelling by spelling; PATH holds both, one twice.
    const fs::path tree = root / "tree";
    const struct {
        const char* dir;
        std::vector<const char*> files;
    } layout[] = {
        {"exact", {"ZQ.def", "zq.DEF"}},
        {"small", {"zq.DEF", "Zq.Def", "other.txt"}},
        {"none", {"ZQ.de", "ZQ.deff", "QZ.def"}},
        {"Mixed/Sub", {"LongFileName.Definition", "longfilename.definition", "zQ.dEf"}},
        {"big", {"zQ.def", "Zq.def"}},
        {"bigger", {}},
    };
    for (const auto& d : layout) {
        fs::create_directories(tree / d.dir);
        for (const char* f : d.files) write(tree / d.dir / f, f);
    }
    for (int i = 0; i < 600; ++i) {
        write(tree / "big" / ("a_rather_long_file_name_" + std::to_string(i)), "");
        write(tree / "bigger" / ("a_rather_long_file_name_" + std::to_string(i)), "");
    }
    if (fs::equivalent(tree / "small" / "zq.DEF", tree / "small" / "Zq.Def")) GTEST_SKIP() << "case-insensitive host file system";
    m.dos().map_drive('A', tree);

    const char* const spellings[] = {
        "A:\\exact\\ZQ.def", "A:\\EXACT\\zq.def", "A:\\Exact\\zQ.DeF", "A:\\small\\ZQ.DEF", "A:\\small\\zq.def",
        "A:\\SMALL\\OTHER.TXT", "A:\\none\\ZQ.def", "A:\\none\\zq.de", "A:\\mixed\\sub\\zq.def",
        "A:\\MIXED\\SUB\\LONGFILENAME.DEFINITION", "A:\\mixed\\SUB\\longFileName.definition",
        "A:\\mixed\\sub\\..\\..\\BIG\\zq.def", "A:\\big\\ZQ.DEF", "A:\\BIG\\A_RATHER_LONG_FILE_NAME_599",
        "A:\\bigger\\ZQ.def", "A:\\bigger\\a_rather_long_file_name_7", "A:\\nodir\\ZQ.def", "A:\\exact\\zq.def\\x",
    };
    // Twice: the second time from what the first found.
    for (int pass = 0; pass < 2; ++pass)
        for (const char* s : spellings) EXPECT_EQ(m.dos().host_path(s), spelling_by_spelling(tree, s)) << s << " pass " << pass;

    // The shared file's search along PATH: the first directory that has it.
    const auto first_on_path = [&](const std::string& path, auto&& lookup) {
        std::size_t start = 0;
        while (start <= path.size()) {
            std::size_t end = path.find(';', start);
            if (end == std::string::npos) end = path.size();
            std::string dir = path.substr(start, end - start);
            start = end + 1;
            if (dir.empty()) continue;
            if (dir.back() != '\\') dir += '\\';
            if (fs::path found = lookup(dir + "ZQ.def"); !found.empty()) return found;
        }
        return fs::path{};
    };
    const char* const paths[] = {
        "A:\\NONE;A:\\BIGGER;A:\\BIG;A:\\SMALL", "A:\\none;;A:\\Small\\;A:\\exact", "A:\\bigger;A:\\bigger;A:\\none",
        "A:\\nodir;A:\\MIXED\\SUB", "A:\\exact;A:\\small", ";;",
    };
    for (const char* p : paths) {
        EXPECT_EQ(first_on_path(p, [&](const std::string& f) { return m.dos().host_path(f); }),
                  first_on_path(p, [&](const std::string& f) { return spelling_by_spelling(tree, f); }))
            << p;
    }

    // A directory changed during the run is read again.
    write(tree / "small" / "ZQ.DEF", "new");
    write(tree / "bigger" / "zQ.DEF", "new");
    for (const char* d : {"small", "bigger"})
        fs::last_write_time(tree / d, fs::last_write_time(tree / d) + std::chrono::seconds(5));
    EXPECT_EQ(m.dos().host_path("A:\\small\\zq.def"), tree / "small" / "ZQ.DEF");
    EXPECT_EQ(m.dos().host_path("A:\\bigger\\zq.def"), tree / "bigger" / "zQ.DEF");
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
