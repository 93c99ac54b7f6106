// End-to-end support for the window's tests: a private X server (Xvfb on a
// display number it picks itself), the built zqcalc started on it, and the X
// tools (xdotool, xclip, import) run against it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace window_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A directory of its own for one test, removed afterwards.
class TempDir {
public:
    TempDir() {
        static int serial = 0;
        path_ = fs::temp_directory_path() / ("zq-window-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

// A child process; killed if it is still running when the object goes.
class Child {
public:
    Child() = default;
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& out,
          const fs::path& err, int extra_fd = -1, int extra_as = -1) {
        std::vector<std::string> a = argv, e = env;
        std::vector<char*> args, envp;
        for (auto& s : a) args.push_back(s.data());
        args.push_back(nullptr);
        for (auto& s : e) envp.push_back(s.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (extra_fd >= 0) posix_spawn_file_actions_adddup2(&actions, extra_fd, extra_as);
        const int rc = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
    }
    ~Child() {
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Child(Child&& o) noexcept : pid_(o.pid_), status_(o.status_) { o.pid_ = -1; }
    Child& operator=(Child&& o) noexcept {
        std::swap(pid_, o.pid_);
        std::swap(status_, o.status_);
        return *this;
    }

    pid_t pid() const { return pid_; }

    // The exit status (128 + signal for a killed child), or none if it is
    // still running after `timeout`.
    std::optional<int> wait(std::chrono::milliseconds timeout) {
        const auto until = std::chrono::steady_clock::now() + timeout;
        while (!status_) {
            int st = 0;
            const pid_t r = waitpid(pid_, &st, WNOHANG);
            if (r == pid_) {
                status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
                break;
            }
            if (std::chrono::steady_clock::now() > until) break;
            std::this_thread::sleep_for(20ms);
        }
        return status_;
    }

    void terminate() {
        if (pid_ > 0 && !status_) kill(pid_, SIGTERM);
    }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// For the sanitizer build: the X and D-Bus client libraries that SDL loads
// keep a few bytes to the end, some of them in libraries SDL has unloaded by
// then, which no suppression can name. Memory errors are still caught.
inline constexpr const char* kNoLeakCheck = "ASAN_OPTIONS=detect_leaks=0";

// Xvfb with one true-colour screen (1280 x 1024 unless given), with a window
// manager (openbox, which decorates, places and keeps windows as a desktop
// does) when asked, and the server's own options (such as an extension
// turned off).
class PrivateX {
public:
    explicit PrivateX(const std::string& screen = "1280x1024", bool window_manager = false,
                      const std::vector<std::string>& options = {})
        : log_dir_() {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe");
        std::vector<std::string> argv = {"Xvfb", "-displayfd", "3", "-screen", "0", screen + "x24", "-nolisten", "tcp", "-noreset"};
        argv.insert(argv.end(), options.begin(), options.end());
        server_ = Child(argv, {"PATH=/usr/bin:/bin"}, log_dir_ / "xvfb.out", log_dir_ / "xvfb.err", fds[1], 3);
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (number.find('\n') == std::string::npos && poll(&p, 1, 30000) > 0) {
            char buf[16];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<std::size_t>(n));
        }
        close(fds[0]);
        while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
        if (number.empty()) throw std::runtime_error("Xvfb did not start: " + slurp(log_dir_ / "xvfb.err"));
        display_ = ":" + number;
        if (!window_manager) return;
        manager_ = Child({"openbox", "--sm-disable"}, env(), log_dir_ / "wm.out", log_dir_ / "wm.err");
        // Managing once it has set the root window's work area.
        for (int i = 0; i < 100; ++i) {
            if (run("xprop -root _NET_WORKAREA").out.find(" = ") != std::string::npos) return;
            std::this_thread::sleep_for(50ms);
        }
        throw std::runtime_error("openbox did not start: " + slurp(log_dir_ / "wm.err"));
    }
    ~PrivateX() {
        if (manager_.pid() > 0) {
            manager_.terminate();
            manager_.wait(5s);
        }
        server_.terminate();
        server_.wait(5s);
    }

    const std::string& display() const { return display_; }
    std::vector<std::string> env() const {
        return {"PATH=/usr/bin:/bin", "DISPLAY=" + display_, "HOME=" + log_dir_.path().string(), kNoLeakCheck};
    }

    // Runs a shell command line against this display; its status and output.
    struct Result {
        int status = -1;
        std::string out;
    };
    Result run(const std::string& line, std::chrono::milliseconds timeout = 60s) const {
        Child c({"/bin/sh", "-c", line}, env(), log_dir_ / "cmd.out", log_dir_ / "cmd.err");
        Result r;
        r.status = c.wait(timeout).value_or(-1);
        r.out = slurp(log_dir_ / "cmd.out");
        return r;
    }

private:
    TempDir log_dir_;
    Child server_;
    Child manager_;
    std::string display_;
};

// The user and system time a process has used so far, in clock ticks.
inline long cpu_ticks(pid_t pid) {
    const std::string stat = slurp("/proc/" + std::to_string(pid) + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string f;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) utime = std::stol(f);
        if (i == 15) stime = std::stol(f);
    }
    return utime + stime;
}

}  // namespace window_test
