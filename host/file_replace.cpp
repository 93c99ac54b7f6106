#include "host/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <system_error>

#include "host/output_sink.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// The file a name stands for: symbolic links followed to the end (which need
// not exist yet). ELOOP for a chain without end.
int follow_links(fs::path& file) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(file.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
        std::error_code ec;
        const fs::path target = fs::read_symlink(file, ec);
        if (ec) return ec.value();
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    return ELOOP;
}

// The temporary files of writers that were killed while they wrote `name`
// (".NAME.PID.N.tmp", see TemporaryFile) whose process no longer exists.
void remove_stale_temporaries(const fs::path& dir, const std::string& name) {
    const std::string prefix = "." + name + ".";
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view entry(e->d_name);
        if (!entry.starts_with(prefix) || !entry.ends_with(".tmp")) continue;
        // PID.N between them, both in digits.
        const std::string_view middle = entry.substr(prefix.size(), entry.size() - prefix.size() - 4);
        const std::size_t dot = middle.find('.');
        if (dot == 0 || dot == std::string_view::npos || dot + 1 == middle.size() || dot > 9) continue;
        const auto digits = [](std::string_view s) { return s.find_first_not_of("0123456789") == std::string_view::npos; };
        if (!digits(middle.substr(0, dot)) || !digits(middle.substr(dot + 1))) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(std::string(middle.substr(0, dot))));
        if (pid <= 0 || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
        const fs::path stale = dir / std::string(entry);
        struct stat st {};
        if (::lstat(stale.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(stale.c_str());
    }
    ::closedir(d);
}

// A file beside the target, made for this write only (O_EXCL): removed when
// it goes unless it was renamed over the target. It takes the mode of the
// file it replaces (private until then), else `new_mode`.
class TemporaryFile {
public:
    TemporaryFile(const fs::path& target, const struct stat* replaced, mode_t new_mode) {
        const fs::path dir = target.has_parent_path() ? target.parent_path() : ".";
        remove_stale_temporaries(dir, target.filename().string());
        const std::string stem = "." + target.filename().string() + "." + std::to_string(::getpid()) + ".";
        int fd = -1;
        for (int n = 0; n < 100 && fd < 0; ++n) {
            path_ = dir / (stem + std::to_string(n) + ".tmp");
            fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replaced != nullptr ? 0600 : new_mode);
            if (fd < 0 && errno != EEXIST) break;
        }
        if (fd < 0) {
            error_ = errno;
            return;
        }
        sink_.emplace(fd, true);
        if (replaced != nullptr) mode_ = replaced->st_mode & 07777;
    }
    ~TemporaryFile() {
        const bool made = sink_.has_value();
        sink_.reset();
        if (made && !renamed_) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // 0, or why it could not be made.
    int error() const { return error_; }
    // Written, given its mode, closed: 0, or the errno of the step that
    // failed. (No fsync: the rename is what keeps readers and other writers
    // from a part of the file; none of these files is worth a wait for the
    // disk.)
    int write(std::string_view bytes) {
        if (!sink_->write(bytes) || !sink_->flush()) return sink_->error();
        if (mode_ && ::fchmod(sink_->fd(), *mode_) != 0) return errno;
        return sink_->close() ? 0 : sink_->error();
    }
    int rename_to(const fs::path& target) {
        if (::rename(path_.c_str(), target.c_str()) != 0) return errno;
        renamed_ = true;
        return 0;
    }

private:
    fs::path path_;
    std::optional<OutputSink> sink_;
    std::optional<mode_t> mode_;
    int error_ = 0;
    bool renamed_ = false;
};

}  // namespace

int replace_file(const fs::path& file, std::string_view bytes, mode_t new_mode) {
    fs::path target = file;
    if (const int why = follow_links(target); why != 0) return why;
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        const int fd = open_for_writing(target, O_WRONLY | O_TRUNC, new_mode);
        if (fd < 0) return errno;
        OutputSink out(fd, true);
        return out.write(bytes) && out.close() ? 0 : out.error();
    }
    TemporaryFile temp(target, exists ? &st : nullptr, new_mode);
    if (const int why = temp.error(); why != 0) return why;
    if (const int why = temp.write(bytes); why != 0) return why;
    return temp.rename_to(target);
}

}  // namespace host
