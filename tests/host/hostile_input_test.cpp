// The host's edges as a hostile user meets them: unreadable and endless input
// files, outputs that cannot be written, options given twice, runs writing
// one screenshot at once, and the stop signals. Every run must end with the
// status that says what happened and leave the files it was given as they
// were.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "run_binary.h"
#include "tests/support/png_reading.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using testing::run_executable;

class Folder {
public:
    Folder() {
        char tmpl[] = "/tmp/zq-hostile-XXXXXX";
        path_ = mkdtemp(tmpl);
    }
    ~Folder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

void write(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

std::string read(const fs::path& file) {
    std::ostringstream s;
    s << std::ifstream(file, std::ios::binary).rdbuf();
    return s.str();
}

// Every file in the folder and its bytes.
std::map<std::string, std::string> contents(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = read(e.path());
    return files;
}

// How the run's standard output is set up.
enum class Out { Collected, DevFull, ClosedPipe };

testing::RunResult run_with(const std::vector<std::string>& args, Out out, bool size_limited) {
    const std::vector<std::string> env{"PATH=/usr/bin:/bin"};
    // A file-size limit of one 512-byte block, set by the shell that becomes zqcalc.
    std::vector<std::string> sh_args{"-c", "ulimit -f 1 && exec \"$0\" \"$@\"", ZQ_BINARY};
    sh_args.insert(sh_args.end(), args.begin(), args.end());
    const std::string exe = size_limited ? "/bin/sh" : ZQ_BINARY;
    const std::vector<std::string>& argv = size_limited ? sh_args : args;
    if (out == Out::Collected) return run_executable(exe, argv, env);
    int fd = -1;
    int pipe_fds[2] = {-1, -1};
    if (out == Out::DevFull) {
        fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
    } else if (pipe2(pipe_fds, O_CLOEXEC) == 0) {
        close(pipe_fds[0]);  // nobody reads
        fd = pipe_fds[1];
    }
    // An ignored SIGPIPE stays ignored in the child, which then sees EPIPE.
    struct sigaction ignore {}, before {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &before);
    auto r = run_executable(exe, argv, env, fd);
    sigaction(SIGPIPE, &before, nullptr);
    close(fd);
    return r;
}

TEST(EndToEnd, HostileInputsAndOutputsEndWithTheirStatusAndLeaveFilesAlone) {
    Folder dir;
    const std::string png = dir / "old.png";
    ASSERT_EQ(run_executable(ZQ_BINARY, {"--headless", "--keys", "7", "--screenshot", png}, {"PATH=/usr/bin:/bin"}).status, 0);
    write(dir / "bom-screen.txt", "\xEF\xBB\xBFon row one\n");
    write(dir / "bom-keys.txt", "\xEF\xBB\xBF" "12+3=");
    fs::create_directory(dir / "sub");

    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;
        std::string message;  // a fragment of standard error; "" for none
        Out out = Out::Collected;
        bool size_limited = false;
    };
    const Case cases[] = {
        {"key script a folder", {"--keys-file", dir / "sub"}, 2, "cannot read " + dir / "sub" + ": Is a directory"},
        {"screen text a folder", {"--screen", dir / "sub"}, 2, "cannot read " + dir / "sub" + ": Is a directory"},
        {"screen text unreadable", {"--screen", "/proc/self/mem"}, 2, "cannot read /proc/self/mem: Input/output error"},
        {"key script missing", {"--keys-file", dir / "none.txt"}, 2, "cannot read " + dir / "none.txt" + ": No such file or directory"},
        {"key script without end", {"--keys-file", "/dev/zero"}, 2, "cannot read /dev/zero: longer than 16 MB"},
        {"screen text without end", {"--screen", "/dev/zero"}, 2, "cannot read /dev/zero: longer than 1 MB"},
        {"screen text with a byte-order mark", {"--screen", dir / "bom-screen.txt"}, 0, ""},
        {"key script with a byte-order mark", {"--keys-file", dir / "bom-keys.txt"}, 0, ""},
        {"two screenshots", {"--screenshot", png, "--screenshot", dir / "new.png"}, 2, "--screenshot given more than once"},
        {"state line into a full disk", {"--print-state"}, 1, "cannot write the state line: No space left on device", Out::DevFull},
        {"state line into a closed pipe", {"--print-state"}, 1, "cannot write the state line: Broken pipe", Out::ClosedPipe},
        {"screenshot past the file-size limit", {"--screenshot", png}, 1, "cannot write " + png + ": ", Out::Collected, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = contents(dir.path());
        std::vector<std::string> args{"--headless"};
        if (c.args[0] != "--keys-file") args.insert(args.end(), {"--keys", "12+3="});
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = run_with(args, c.out, c.size_limited);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.message.empty()) {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_NE(r.err.find("zqcalc: " + c.message), std::string::npos) << r.err;
        }
        EXPECT_EQ(contents(dir.path()), before);  // nothing changed, nothing left behind
    }
    EXPECT_TRUE(testing::read_png(png).has_value());
}

TEST(EndToEnd, RunsWritingOneScreenshotAtOnceLeaveOneWholePicture) {
    Folder dir;
    const std::string png = dir / "shot.png";
    std::vector<std::thread> runs;
    std::vector<int> statuses(24, -1);
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        runs.emplace_back([&, i] {
            const std::string keys = std::to_string(i) + "*7=";
            statuses[i] = run_executable(ZQ_BINARY, {"--headless", "--keys", keys, "--screenshot", png},
                                         {"PATH=/usr/bin:/bin"}).status;
        });
    }
    for (auto& t : runs) t.join();
    for (int s : statuses) EXPECT_EQ(s, 0);
    EXPECT_TRUE(testing::read_png(png).has_value());
    EXPECT_EQ(contents(dir.path()).size(), 1u);  // no temporary file left
}

// SIGINT, SIGTERM and SIGHUP during a long wait (the saver at work every
// minute, so the wait takes real time): the run ends as on ESC, writes the
// state line and the screenshot, and leaves the temporary folders empty.
TEST(EndToEnd, StopSignalsEndTheRunAsEscDoes) {
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        Folder dir;
        fs::create_directories(dir.path() / "def");
        write(dir / "def/ZQ.def", "SAVER_TIME 1\r\n");
        for (const char* t : {"zq_tmp", "tmp", "temp"}) fs::create_directory(dir.path() / t);
        const std::vector<std::string> env{"PATH=/usr/bin:/bin", "ZQDEF=" + dir / "def/ZQ.def",
                                           "ZQ_TMP=" + dir / "zq_tmp", "TMP=" + dir / "tmp", "TEMP=" + dir / "temp"};
        std::thread signaller;
        const auto r = run_executable(
            ZQ_BINARY, {"--headless", "--keys", "1{WAIT 100000}{WAIT 999999999}2", "--print-state", "--screenshot", dir / "shot.png"},
            env, -1, [&](pid_t pid) {
                signaller = std::thread([pid, sig] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    kill(pid, sig);
                });
            });
        signaller.join();
        EXPECT_EQ(r.status, 128 + sig) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find("\"display\": \"1.\""), std::string::npos) << r.out;  // the 2 never came
        EXPECT_TRUE(testing::read_png(dir / "shot.png").has_value());
        for (const char* t : {"zq_tmp", "tmp", "temp"}) EXPECT_TRUE(fs::is_empty(dir.path() / t)) << t;
    }
}

}  // namespace
}  // namespace host
