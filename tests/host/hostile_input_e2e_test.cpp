// The host's edges as a hostile user meets them: unreadable and endless input
// files, outputs that cannot be written, options given twice, runs writing
// one screenshot at once, and the stop signals. Every run must end with the
// status that says what happened and leave the files it was given as they
// were.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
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
enum class Out { Collected, DevFull, ClosedPipe, Closed };

// The run as a shell sets it up for the executable: `shell` is what comes
// before exec (a file-size limit), `redirect` what follows it.
testing::RunResult run_with(const std::string& exe, const std::vector<std::string>& args, Out out,
                            const std::string& shell, const std::vector<std::string>& env) {
    std::vector<std::string> argv = args;
    std::string program = exe;
    if (!shell.empty() || out == Out::Closed) {
        argv = {"-c", shell + " exec \"$0\" \"$@\"" + (out == Out::Closed ? " >&-" : ""), exe};
        argv.insert(argv.end(), args.begin(), args.end());
        program = "/bin/sh";
    }
    if (out == Out::Collected || out == Out::Closed) return run_executable(program, argv, env);
    int fd = -1;
    int pipe_fds[2] = {-1, -1};
    if (out == Out::DevFull) {
        fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
    } else if (pipe2(pipe_fds, O_CLOEXEC) == 0) {
        close(pipe_fds[0]);  // nobody reads: SIGPIPE, which the run must survive by itself
        fd = pipe_fds[1];
    }
    auto r = run_executable(program, argv, env, fd);
    close(fd);
    return r;
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

const std::string kState = "{\"display\": ";

TEST(EndToEnd, HostileInputsAndOutputsEndWithTheirStatusAndLeaveFilesAlone) {
    Folder dir;
    const std::string png = dir / "old.png";
    ASSERT_EQ(run_executable(ZQ_BINARY, {"--headless", "--keys", "7", "--screenshot", png}, {"PATH=/usr/bin:/bin"}).status, 0);
    write(dir / "bom-screen.txt", "\xEF\xBB\xBFon row one\n");
    write(dir / "bom-keys.txt", "\xEF\xBB\xBF" "12+3=");
    write(dir / "keys.txt", "12+3=");
    std::string waits = "1";  // waits whose sum passes any clock
    for (int i = 0; i < 9300; ++i) waits += "{WAIT 999999999}";
    write(dir / "waits.txt", waits + "2");
    fs::create_directory(dir / "sub");
    fs::create_symlink(dir / "keys.txt", dir / "keys-link");
    // The user's own folder, one definition file at a time (made by the case).
    const std::string user = dir / "config/zqcalc/zqcalc.def";
    const std::vector<std::string> user_env{"PATH=/usr/bin:/bin", "XDG_CONFIG_HOME=" + dir / "config"};
    fs::create_directories(dir.path() / "config/zqcalc");
    // A run with its tape past 512 bytes, the size limit below.
    std::string long_tape = "--keys=";
    for (int i = 0; i < 60; ++i) long_tape += "1+";

    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;
        std::string message;  // a fragment of standard error; "" for none
        Out out = Out::Collected;
        std::string shell;                     // set-up before exec, e.g. a file-size limit
        std::function<void()> make;            // files made for this case only, removed after it
        std::vector<std::string> env = {"PATH=/usr/bin:/bin"};
        std::string output;                    // a fragment of standard output; "" for none
    };
    const auto user_file = [&](const std::string& text) { return [&, text] { write(user, text); }; };
    const std::string limit = "ulimit -f 1 &&";  // 512-byte blocks in sh
    const Case cases[] = {
        {"key script a folder", {"--keys-file", dir / "sub"}, 2, "cannot read " + dir / "sub" + ": Is a directory"},
        {"screen text a folder", {"--screen", dir / "sub"}, 2, "cannot read " + dir / "sub" + ": Is a directory"},
        {"screen text unreadable", {"--screen", "/proc/self/mem"}, 2, "cannot read /proc/self/mem: Input/output error"},
        {"key script missing", {"--keys-file", dir / "none.txt"}, 2, "cannot read " + dir / "none.txt" + ": No such file or directory"},
        {"key script without end", {"--keys-file", "/dev/zero"}, 2, "cannot read /dev/zero: longer than 16 MB"},
        {"a wait past the limit", {"--keys", "1{WAIT 1000000000}"}, 2, "key script, character 2: {WAIT 1000000000}: too long"},
        {"waits adding up past the clock", {"--keys-file", dir / "waits.txt", "--print-state"}, 0, "", Out::Collected, "", {},
         {"PATH=/usr/bin:/bin"}, "\"display\": \"12.\""},
        {"screen text without end", {"--screen", "/dev/zero"}, 2, "cannot read /dev/zero: longer than 1 MB"},
        {"screen text with a byte-order mark", {"--screen", dir / "bom-screen.txt"}, 0, ""},
        {"key script with a byte-order mark", {"--keys-file", dir / "bom-keys.txt"}, 0, ""},
        {"two screenshots", {"--screenshot", png, "--screenshot", dir / "new.png"}, 2, "--screenshot given more than once"},
        {"state line into a full disk", {"--print-state"}, 1, "cannot write the state line: No space left on device", Out::DevFull},
        {"state line into a closed pipe", {"--print-state"}, 1, "cannot write the state line: Broken pipe", Out::ClosedPipe},
        {"screenshot past the file-size limit", {"--screenshot", png}, 1, "cannot write " + png + ": ", Out::Collected, limit},

        // The tape: every write and the close checked; the state line still written.
        {"tape into a full disk", {"--tape", "/dev/full", "--print-state"}, 1,
         "cannot write the tape /dev/full: No space left on device", Out::Collected, "", {}, {"PATH=/usr/bin:/bin"}, kState},
        {"tape past the file-size limit, killed by no SIGXFSZ", {long_tape, "--tape", dir / "tape.txt", "--print-state"}, 1,
         "cannot write the tape " + dir / "tape.txt" + ": File too large", Out::Collected, limit,
         [&] { write(dir / "tape.txt", ""); }, {"PATH=/usr/bin:/bin"}, kState},
        {"tape into a closed standard output", {"--tape", "-"}, 1,
         "cannot write the tape to standard output: Bad file descriptor", Out::Closed},
        {"tape into a pipe whose reader went away", {"--tape", "-", "--screenshot", dir / "shot.png"}, 1,
         "cannot write the tape to standard output: Broken pipe", Out::ClosedPipe, "",
         [&] { fs::copy_file(png, dir / "shot.png"); }},

        // The same file twice, by device and inode: refused before anything is written.
        {"tape over the key file", {"--keys-file", dir / "keys.txt", "--tape", dir / "keys.txt"}, 2,
         "--tape and --keys-file name the same file"},
        {"tape over the key file through a link", {"--keys-file", dir / "keys-link", "--tape", dir / "keys.txt"}, 2,
         "--tape and --keys-file name the same file"},
        {"tape over the screen text", {"--screen", dir / "bom-screen.txt", "--tape", dir / "bom-screen.txt"}, 2,
         "--tape and --screen name the same file"},
        {"tape over the screenshot", {"--screenshot", png, "--tape", dir / "./old.png"}, 2,
         "--tape and --screenshot name the same file"},
        {"screenshot over the key file", {"--keys-file", dir / "keys.txt", "--screenshot", dir / "keys.txt"}, 2,
         "--screenshot and --keys-file name the same file"},
        {"tape and screenshot one new file", {"--tape", dir / "new.txt", "--screenshot", dir / "sub/../new.txt"}, 2,
         "--tape and --screenshot name the same file"},

        // The user's definition files: never blocked on, and what is wrong said once.
        {"user definition file a FIFO", {"--keys", "2000{F1}", "--print-state"}, 0,
         user + " is a FIFO, not a definition file: ignored", Out::Collected, "",
         [&] { mkfifo(user.c_str(), 0600); }, user_env, "\"display\": \"2060\""},
        {"user definition file a device", {"--keys", "2000{F1}", "--print-state"}, 0,
         user + " is a device, not a definition file: ignored", Out::Collected, "",
         [&] { fs::create_symlink("/dev/zero", user); }, user_env, "\"display\": \"2060\""},
        {"user definition file over the frame's limit", {"--keys", "2000{F1}", "--print-state"}, 0,
         user + " is longer than 32768 bytes, the most of a definition file that is read",
         Out::Collected, "",
         user_file("zqcalc_F1 Half E/2\n; " + std::string(40000, 'x') + "\nzqcalc_TAX_RATE 10\n"), user_env,
         "\"display\": \"1000\", \"entry\": \"2000.\", \"accumulator\": \"1000\", \"saved\": \"0.\", \"memory\": \"0.\", \"tax\": 3"},  // the rate past the limit unread
        {"user definition file unreadable", {"--keys", "2000{F1}"}, 0, "cannot read " + user + ": ", Out::Collected, "",
         [&] {
             if (geteuid() == 0) {
                 fs::create_symlink("/proc/self/mem", user);  // permissions stop no root: a file every read fails
             } else {
                 write(user, "zqcalc_TAX_RATE 10\n");
                 fs::permissions(user, fs::perms::none);
             }
         },
         user_env},
        {"UTF-8 with a character Shift-JIS lacks", {"--keys", "2000{F1}"}, 0,
         user + ", line 2: the character \U0001F600 (U+1F600) has no Shift-JIS form", Out::Collected, "",
         user_file("zqcalc_TAX_RATE 10\n; \U0001F600\n"), user_env},
        {"formula label with control bytes on the tape", {"--keys", "2{F10}", "--tape", "-"}, 0, "", Out::Collected, "",
         user_file("zqcalc_F10 \x1b[2J E/2\r\n"), user_env, " \\x1B[2J\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = contents(dir.path());
        std::vector<std::string> args{"--headless"};
        const bool keyed = std::any_of(c.args.begin(), c.args.end(), [](const std::string& a) { return a.rfind("--keys", 0) == 0; });
        if (!keyed) args.insert(args.end(), {"--keys", "12+3="});
        args.insert(args.end(), c.args.begin(), c.args.end());
        if (c.make) c.make();
        const auto r = run_with(ZQ_BINARY, args, c.out, c.shell, c.env);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.message.empty()) {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_EQ(count(r.err, "zqcalc: " + c.message), 1u) << r.err;  // said, and once
        }
        if (!c.output.empty()) {
            EXPECT_NE(r.out.find(c.output), std::string::npos) << r.out;
        }
        if (c.make) {
            std::error_code ec;
            fs::permissions(user, fs::perms::owner_all, fs::perm_options::add | fs::perm_options::nofollow, ec);
            fs::remove(user, ec);
            fs::remove(dir / "shot.png", ec);
            if (fs::exists(dir / "tape.txt")) {
                // Cut at the limit, mid-line, and nothing written beyond it.
                EXPECT_EQ(fs::file_size(dir / "tape.txt"), 512u);
                fs::remove(dir / "tape.txt");
            }
        }
        EXPECT_EQ(contents(dir.path()), before);  // nothing changed, nothing left behind
    }
    EXPECT_TRUE(testing::read_png(png).has_value());
}

// The launcher trusts only its own path: without /proc it neither runs a
// zqcalc-window of the current folder nor reads its files; a zqcalc-window
// that is zqcalc itself is refused instead of started for ever.
TEST(EndToEnd, TheLauncherRunsNothingFromTheCurrentFolderNorItself) {
    Folder dir;
    fs::create_directories(dir.path() / "bin");
    fs::copy_file(ZQ_BINARY, dir / "bin/zqcalc");
    fs::create_symlink("zqcalc", dir / "bin/zqcalc-window");
    write(dir / "zqcalc-window", "#!/bin/sh\ntouch " + dir / "ran" + "\n");
    fs::permissions(dir / "zqcalc-window", fs::perms::owner_all);
    write(dir / "zqcalc.def", "zqcalc_TAX_RATE 50\n");
    const auto before = contents(dir.path());

    struct Case {
        const char* what;
        std::string shell;  // the command line of sh -c, in the folder
        int status;
        std::string message;
    };
    const Case cases[] = {
        {"zqcalc-window a link back to zqcalc", "exec ./bin/zqcalc --keys 1", 1,
         "cannot start the window frontend " + dir / "bin/zqcalc-window" + ": it is a link to zqcalc itself"},
        {"no /proc, window", "exec unshare --mount --propagation private sh -c 'mount -t tmpfs none /proc && exec \"$0\" --keys 1' " + std::string(ZQ_BINARY), 2,
         "cannot find its own files: /proc/self/exe cannot be read"},
        {"no /proc, headless", "exec unshare --mount --propagation private sh -c 'mount -t tmpfs none /proc && exec \"$0\" --headless --keys 2000{F1} --print-state' " + std::string(ZQ_BINARY), 2,
         "cannot find its own files: /proc/self/exe cannot be read"},
    };
    // Without a mount namespace for this user, or in a sanitizer build (whose
    // run-time reads its options and its leak check's threads from /proc),
    // the rows without /proc are left out.
#if defined(__SANITIZE_ADDRESS__)
    const bool namespaces = false;
#else
    const bool namespaces = run_executable("/usr/bin/unshare", {"--mount", "true"}, {"PATH=/usr/bin:/bin"}).status == 0;
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.shell.find("unshare") != std::string::npos && !namespaces) continue;
        const auto r = run_executable("/bin/sh", {"-c", "cd " + dir.path().string() + " && " + c.shell}, {"PATH=/usr/bin:/bin"});
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(count(r.err, "zqcalc: " + c.message), 1u) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(contents(dir.path()), before);  // the folder's zqcalc-window never ran
    }
}

// The screenshot replaces what a link points to, keeping the link and the
// mode of the file it replaces; what a killed run left beside it is removed
// by the next run writing that file, what a live one writes is not.
TEST(EndToEnd, TheScreenshotWritesThroughLinksKeepsTheModeAndClearsTemporariesOfTheDead) {
    Folder dir;
    fs::create_directory(dir.path() / "shots");
    const std::string target = dir / "shots/private.png";
    write(target, "old picture");
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    fs::create_symlink("shots/private.png", dir / "link.png");
    pid_t dead = fork();
    if (dead == 0) _exit(0);
    waitpid(dead, nullptr, 0);
    const std::string stale = dir / ("shots/.private.png." + std::to_string(dead) + ".0.tmp");
    const std::string live = dir / ("shots/.private.png." + std::to_string(getpid()) + ".0.tmp");
    write(stale, "part of a picture");
    write(live, "a picture being written");

    const auto r = run_executable(ZQ_BINARY, {"--headless", "--keys", "7", "--screenshot", dir / "link.png"},
                                  {"PATH=/usr/bin:/bin"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
    EXPECT_TRUE(testing::read_png(target).has_value());
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live));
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

// A stop signal ends a run blocked on an output within a second: a
// screenshot or a tape to a FIFO no reader opens, a tape into a pipe or a
// FIFO whose reader stopped reading. The blocked write is given up and reported, the
// other outputs are written, no temporary file is left, and the status is
// 128 + the signal.
TEST(EndToEnd, StopSignalsEndRunsBlockedOnAnOutput) {
    std::string many_keys = "--keys=";
    for (int i = 0; i < 400; ++i) many_keys += "1+";  // some 8 KB of tape
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        Folder dir;
        const std::string fifo = dir / "fifo";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        const std::string shot = dir / "shot.png";
        struct Case {
            const char* what;
            std::vector<std::string> args;
            bool stalled_stdout;   // standard output a pipe nobody reads (else collected)
            bool stalled_fifo;     // the FIFO opened for reading, and never read
            std::string message;
            std::string output;    // on the collected standard output
            bool picture;          // the screenshot written
        };
        const Case cases[] = {
            {"screenshot to a FIFO without a reader", {"--keys", "12", "--screenshot", fifo, "--print-state"}, false, false,
             "cannot write " + fifo + ": Interrupted system call", "\"display\": \"12.\"", false},
            {"tape to a FIFO without a reader", {"--keys", "12", "--tape", fifo, "--print-state", "--screenshot", shot},
             false, false, "cannot write the tape " + fifo + ": Interrupted system call", "", false},
            {"tape into a pipe nobody reads", {many_keys, "--tape", "-", "--screenshot", shot}, true, false,
             "cannot write the tape to standard output: Interrupted system call", "", true},
            {"tape into a FIFO nobody reads", {many_keys, "--tape", fifo, "--print-state", "--screenshot", shot}, false, true,
             "cannot write the tape " + fifo + ": Interrupted system call", kState, true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            int stalled[2] = {-1, -1};
            if (c.stalled_stdout) {
                ASSERT_EQ(pipe2(stalled, O_CLOEXEC), 0);
                fcntl(stalled[1], F_SETPIPE_SZ, 4096);  // full after a few lines
            }
            const int reader = c.stalled_fifo ? open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
            if (reader >= 0) fcntl(reader, F_SETPIPE_SZ, 4096);
            std::vector<std::string> args{"--headless"};
            args.insert(args.end(), c.args.begin(), c.args.end());
            std::thread signaller;
            std::chrono::steady_clock::time_point sent;
            const auto r = run_executable(ZQ_BINARY, args, {"PATH=/usr/bin:/bin"}, stalled[1], [&](pid_t pid) {
                signaller = std::thread([&, pid] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // blocked by then
                    sent = std::chrono::steady_clock::now();
                    kill(pid, sig);
                });
            });
            const auto ended = std::chrono::steady_clock::now();
            signaller.join();
            for (const int fd : {stalled[0], stalled[1], reader})
                if (fd >= 0) close(fd);
            EXPECT_EQ(r.status, 128 + sig) << r.err;
            EXPECT_LT(ended - sent, std::chrono::seconds(1));
            EXPECT_EQ(count(r.err, "zqcalc: " + c.message), 1u) << r.err;
            if (!c.output.empty()) {
                EXPECT_NE(r.out.find(c.output), std::string::npos) << r.out;
            }
            EXPECT_EQ(testing::read_png(shot).has_value(), c.picture);
            std::error_code ec;
            fs::remove(shot, ec);
            EXPECT_TRUE(contents(dir.path()).empty());  // no temporary file
        }
    }
}

}  // namespace
}  // namespace host
