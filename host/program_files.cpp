#include "host/program_files.h"

#include <unistd.h>

namespace host {

std::filesystem::path executable_directory() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path();
    return exe.parent_path();
}

std::optional<std::filesystem::path> window_executable(const std::filesystem::path& launcher_directory) {
    const std::filesystem::path places[] = {
        launcher_directory / kWindowExecutable,
        launcher_directory / ".." / "libexec" / "zqcalc" / kWindowExecutable,
    };
    for (const auto& p : places) {
        if (access(p.c_str(), X_OK) == 0) return p.lexically_normal();
    }
    return std::nullopt;
}

}  // namespace host
