#include "host/program_files.h"

#include <unistd.h>

namespace host {

namespace fs = std::filesystem;

fs::path executable_directory() {
    std::error_code ec;
    const auto exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::current_path();
    return exe.parent_path();
}

fs::path data_directory(const fs::path& directory) {
    fs::path dir = directory.lexically_normal();
    if (!dir.has_filename()) dir = dir.parent_path();  // a trailing "/"
    // bin/ lies one level below the prefix, libexec/zqcalc/ two.
    std::optional<fs::path> prefix;
    if (dir.filename() == "bin") prefix = dir.parent_path();
    else if (dir.filename() == "zqcalc" && dir.parent_path().filename() == "libexec") prefix = dir.parent_path().parent_path();
    if (prefix) {
        fs::path share = *prefix / "share" / "zqcalc";
        std::error_code ec;
        if (fs::is_directory(share, ec)) return share;
    }
    return directory;
}

fs::path data_directory() { return data_directory(executable_directory()); }

std::optional<fs::path> window_executable(const fs::path& launcher_directory) {
    const fs::path places[] = {
        launcher_directory / kWindowExecutable,
        launcher_directory / ".." / "libexec" / "zqcalc" / kWindowExecutable,
    };
    for (const auto& p : places) {
        if (access(p.c_str(), X_OK) == 0) return p.lexically_normal();
    }
    return std::nullopt;
}

}  // namespace host
