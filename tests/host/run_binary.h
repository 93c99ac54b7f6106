// Runs the built zqcalc (or another executable) with arguments and an
// environment of the test's choosing, collecting its exit status and both
// output streams.
#pragma once

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace host::testing {

struct RunResult {
    // Stays -1 when the pipes or the process could not be made, a value no child that ran can
    // give.
    int status = -1;
    std::string out, err;
};

// stdout_fd: the child's standard output instead of the collected one (a
// file, a pipe of the test's). on_spawn: called with the child's pid once it
// runs (to signal it).
inline RunResult run_executable(const std::string& executable, const std::vector<std::string>& args,
                                const std::vector<std::string>& env, int stdout_fd = -1,
                                const std::function<void(pid_t)>& on_spawn = {}) {
    std::vector<std::string> argv_s{executable};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    // argv and envp point into the strings of argv_s and env_s, so those vectors must be complete
    // before this and stay unchanged until the spawn.
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_s = env;
    for (auto& e : env_s) envp.push_back(e.data());
    envp.push_back(nullptr);

    int out_pipe[2], err_pipe[2];
    RunResult r;
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, stdout_fd >= 0 ? stdout_fd : out_pipe[1], 1);
    // The output pipe is then unused: the child drops its write end, and out stays empty.
    if (stdout_fd >= 0) posix_spawn_file_actions_addclose(&actions, out_pipe[1]);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
    posix_spawn_file_actions_addclose(&actions, err_pipe[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // A read reports the end only once every write end is closed. If the parent kept its own, the
    // loop below would wait forever after the child has ended.
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (spawned != 0) {
        close(out_pipe[0]);
        close(err_pipe[0]);
        return r;
    }
    if (on_spawn) on_spawn(pid);
    // Both pipes are watched together, because a child blocked on a full error pipe would never
    // finish the output a one-by-one reader waits for.
    std::array<pollfd, 2> fds{{{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}}};
    std::string* sinks[2] = {&r.out, &r.err};
    int open_fds = 2;
    while (open_fds > 0) {
        if (poll(fds.data(), fds.size(), -1) < 0) break;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            // A closed pipe may report only POLLHUP, so any event leads to a read, which then
            // returns 0.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                close(fds[i].fd);
                // poll skips negative descriptors, so the entry can stay and the indices keep
                // matching sinks.
                fds[i].fd = -1;
                --open_fds;
            } else {
                sinks[i]->append(buf, static_cast<std::size_t>(n));
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // As a shell reports it: exit code 3 gives 3, death by SIGTERM (15) gives 143.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

// The list is the child's whole environment, nothing is inherited: a caller adding a variable must
// repeat PATH if the child needs it.
inline RunResult run_zqcalc(const std::vector<std::string>& args, const std::vector<std::string>& env = {"PATH=/usr/bin:/bin"}) {
    return run_executable(ZQ_BINARY, args, env);
}

}  // namespace host::testing
