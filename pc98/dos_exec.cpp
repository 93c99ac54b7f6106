// EXEC (int 21h 4Bh AL = 00h): the program's DOS path is resolved through the
// drive mapping and run as a host program; the command tail becomes its
// arguments. 4Dh returns the exit code of the last program run.
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include "pc98/dos_internal.h"
#include "pc98/machine.h"

extern char** environ;

namespace pc98 {

namespace {
bool blank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

std::vector<std::string> split_command_tail(const std::string& tail) {
    std::size_t i = 0;
    while (i < tail.size() && blank(tail[i])) ++i;
    std::size_t j = i;
    while (j < tail.size() && !blank(tail[j])) ++j;
    std::vector<std::string> args;
    if (j > i) args.push_back(tail.substr(i, j - i));
    std::size_t end = tail.size();
    while (j < end && blank(tail[j])) ++j;
    while (end > j && blank(tail[end - 1])) --end;
    if (end > j) args.push_back(tail.substr(j, end - j));
    return args;
}

int spawn_and_wait(const std::filesystem::path& program, const std::vector<std::string>& args) {
    std::string name = program.string();
    std::vector<std::string> owned{name};
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    if (posix_spawn(&pid, name.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
}

bool Dos::exec_call(Regs& r) {
    if (r.ah() == 0x4D) {  // exit code of the last program
        r.ax = s_->exit_code;
        return true;
    }
    if (r.al() != 0x00) {  // only load-and-run is offered
        r.set_carry(true);
        r.ax = dos_error::kInvalidFunction;
        return true;
    }
    const DosFiles::Resolved program = s_->files.resolve(read_asciiz(m_, r.ds, r.dx));
    std::error_code ec;
    if (program.error != 0 || std::filesystem::is_directory(program.path, ec)) {
        r.set_carry(true);
        r.ax = dos_error::kFileNotFound;
        return true;
    }

    // Parameter block at ES:BX: environment segment, command tail offset:segment.
    const std::uint16_t tail_off = m_.read16(r.es, static_cast<std::uint16_t>(r.bx + 2));
    const std::uint16_t tail_seg = m_.read16(r.es, static_cast<std::uint16_t>(r.bx + 4));
    const std::uint8_t length = m_.read8(tail_seg, tail_off);
    std::string tail;
    for (std::uint16_t i = 1; i <= length; ++i) {
        const std::uint8_t b = m_.read8(tail_seg, static_cast<std::uint16_t>(tail_off + i));
        if (b == 0x0D) break;
        tail.push_back(static_cast<char>(b));
    }

    const int code = s_->runner(program.path, split_command_tail(tail));
    if (code < 0) {
        r.set_carry(true);
        r.ax = dos_error::kFileNotFound;
        return true;
    }
    s_->exit_code = static_cast<std::uint16_t>(code & 0xFF);
    r.set_carry(false);
    r.ax = s_->exit_code;
    return true;
}

}  // namespace pc98
