// The zqcalc launcher as installed or built: it runs headless by itself and
// becomes zqcalc-window, found beside it or in ../libexec/zqcalc/, for a
// window, with the same arguments.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "host/program_files.h"
#include "run_binary.h"

namespace host {
namespace {

namespace fs = std::filesystem;

class Launcher : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/zqlauncher-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // `from` copied to root/to (copies: a link would be followed back to the build folder).
    void place(const char* from, const std::string& to) {
        fs::create_directories((root / to).parent_path());
        fs::copy_file(from, root / to);
    }

    fs::path root;
};

TEST_F(Launcher, FindsTheWindowBesideItOrInLibexec) {
    const struct {
        const char* name;
        const char* launcher;  // below root
        const char* window;    // below root, null: none
    } cases[] = {
        {"build folder", "zqcalc", "zqcalc-window"},
        {"installed", "bin/zqcalc", "libexec/zqcalc/zqcalc-window"},
        {"missing", "zqcalc", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        place(ZQ_BINARY, c.launcher);
        if (c.window) place(ZQ_WINDOW_BINARY, c.window);
        const fs::path dir = (root / c.launcher).parent_path();
        const auto found = window_executable(dir);
        if (c.window) {
            ASSERT_TRUE(found);
            EXPECT_EQ(*found, (root / c.window).lexically_normal());
        } else {
            EXPECT_FALSE(found);
        }

        // Without a display the window frontend itself says so: the launcher
        // has become it, with the arguments given (the key script is read).
        const std::string launcher = (root / c.launcher).string();
        const auto plain = testing::run_executable(launcher, {"--keys", "1+1="}, {"PATH=/usr/bin:/bin"});
        const auto bad_keys = testing::run_executable(launcher, {"--keys", "{NOPE}"}, {"PATH=/usr/bin:/bin"});
        if (c.window) {
            EXPECT_EQ(plain.status, 2) << plain.err;
            EXPECT_NE(plain.err.find("no display is available"), std::string::npos) << plain.err;
            EXPECT_EQ(bad_keys.status, 2) << bad_keys.err;
            EXPECT_NE(bad_keys.err.find("{NOPE}"), std::string::npos) << bad_keys.err;
        } else {
            EXPECT_EQ(plain.status, 1) << plain.err;
            EXPECT_NE(plain.err.find("cannot start the window frontend"), std::string::npos) << plain.err;
            EXPECT_NE(plain.err.find("--headless"), std::string::npos) << plain.err;
        }
        // Headless needs no window executable.
        const auto headless = testing::run_executable(launcher, {"--headless", "--keys", "12+3=", "--print-state"},
                                                      {"PATH=/usr/bin:/bin"});
        EXPECT_EQ(headless.status, 0) << headless.err;
        EXPECT_NE(headless.out.find("\"display\": \"15.\""), std::string::npos) << headless.out;
    }
}

TEST_F(Launcher, DataFolderIsShareZqcalcOfTheInstallElseTheExecutablesOwn) {
    fs::create_directories(root / "usr" / "share" / "zqcalc");
    fs::create_directories(root / "usr" / "libexec" / "zqcalc");
    fs::create_directories(root / "opt" / "bin");  // a bin/ without share/zqcalc/ beside it
    fs::create_directories(root / "build");
    const struct {
        fs::path executable_directory, data;
    } cases[] = {
        {root / "usr" / "bin", root / "usr" / "share" / "zqcalc"},
        {root / "usr" / "bin/", root / "usr" / "share" / "zqcalc"},
        {root / "usr" / "libexec" / "zqcalc", root / "usr" / "share" / "zqcalc"},
        {root / "opt" / "bin", root / "opt" / "bin"},
        {root / "build", root / "build"},
    };
    for (const auto& c : cases) EXPECT_EQ(data_directory(c.executable_directory), c.data) << c.executable_directory;
}

TEST_F(Launcher, WindowExecutableRunsHeadlessToo) {
    const auto r = testing::run_executable(ZQ_WINDOW_BINARY, {"--headless", "--keys", "2*3=", "--print-state"},
                                           {"PATH=/usr/bin:/bin"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"display\": \"6.\""), std::string::npos) << r.out;
}

}  // namespace
}  // namespace host
