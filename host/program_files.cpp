/*
 * Finds the program's other files by reading the link to the running executable and working from
 * path names. Both the directory lookup and its error message start from the same link reading, so
 * they agree on whether it succeeded. The data folder is then derived from the directory's last
 * components, while the window executable is looked for in a fixed order of places.
 */
#include "host/program_files.h"
#include "host/messages.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace host {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSelf = "/proc/self/exe";

// On failure only the error is set; on success it keeps its default, which tests as false.
struct Link {
    fs::path target;
    std::error_code error;
};

// readlink alone: std::filesystem asks for the link's status first.
Link read_link(const char* self) {
    Link link;
    std::string target(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink(self, target.data(), target.size());
        if (n < 0) {
            link.error = std::error_code(errno, std::generic_category());
            return link;
        }
        // readlink adds no terminator and does not report a cut, so a full buffer counts as cut: a
        // path of exactly 256 bytes is read again with 512.
        if (static_cast<std::size_t>(n) < target.size()) {
            target.resize(static_cast<std::size_t>(n));
            link.target = std::move(target);
            return link;
        }
        target.resize(target.size() * 2);  // cut short: a longer path
    }
}

// The link `self` names; the running executable's own is read once, as it
// stays the same for the whole run.
Link link_of(const char* self) {
    if (std::strcmp(self, kSelf) != 0) return read_link(self);
    // A failure is kept too: later calls give the same error without another try.
    static const Link own = read_link(kSelf);
    return own;
}

}  // namespace

std::optional<fs::path> executable_directory(const char* self) {
    const Link exe = link_of(self);
    if (exe.error || !exe.target.is_absolute()) return std::nullopt;
    return exe.target.parent_path();
}

std::string executable_directory_problem(const char* self) {
    const Link exe = link_of(self);
    const std::error_code& ec = exe.error;
    if (!ec && exe.target.is_absolute()) return {};
    return format(_("cannot find its own files: {1} cannot be read ({2}; is /proc mounted?), and no other place is trusted"),
                  {self, ec ? reason(ec) : std::string(_("not an absolute path"))});
}

fs::path data_directory(const fs::path& directory) {
    fs::path dir = directory.lexically_normal();
    // "/usr/bin/" has an empty last component, so without this step the comparison with "bin"
    // would fail.
    if (!dir.has_filename()) dir = dir.parent_path();  // a trailing "/"
    // bin/ lies one level below the prefix, libexec/zqcalc/ two.
    std::optional<fs::path> prefix;
    if (dir.filename() == "bin") prefix = dir.parent_path();
    else if (dir.filename() == "zqcalc" && dir.parent_path().filename() == "libexec") prefix = dir.parent_path().parent_path();
    if (prefix) {
        fs::path share = *prefix / "share" / "zqcalc";
        std::error_code ec;
        // With the error code argument a failed check does not throw; it counts as no folder, and
        // the directory is returned as it was given.
        if (fs::is_directory(share, ec)) return share;
    }
    return directory;
}

fs::path data_directory() {
    const auto dir = executable_directory();
    return dir ? data_directory(*dir) : fs::path();
}

std::optional<fs::path> window_executable(const fs::path& launcher_directory) {
    const fs::path places[] = {
        launcher_directory / kWindowExecutable,
        launcher_directory / ".." / "libexec" / "zqcalc" / kWindowExecutable,
    };
    for (const auto& p : places) {
        // The first match wins, and the ".." goes: from /usr/bin the second place becomes
        // /usr/libexec/zqcalc/zqcalc-window.
        if (access(p.c_str(), X_OK) == 0) return p.lexically_normal();
    }
    return std::nullopt;
}

bool is_running_executable(const fs::path& file, const char* self) {
    struct stat a {}, b {};
    // Inode numbers are unique only within one device, so both must match; if either stat fails
    // the answer is false.
    return ::stat(file.c_str(), &a) == 0 && ::stat(self, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace host
