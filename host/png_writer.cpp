#include "host/png_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/output_sink.h"

namespace host {

namespace fs = std::filesystem;

namespace {

struct Encoding {
    std::string bytes;
    char error[256] = "";
};

void on_error(png_structp png, png_const_charp message) {
    auto* e = static_cast<Encoding*>(png_get_error_ptr(png));
    std::snprintf(e->error, sizeof e->error, "%s", message);
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void on_write(png_structp png, png_bytep data, png_size_t length) {
    static_cast<Encoding*>(png_get_io_ptr(png))->bytes.append(reinterpret_cast<const char*>(data), length);
}

void on_flush(png_structp) {}

// The picture as PNG bytes, in memory: the file is then written in one go,
// every write of it checked. Everything libpng may jump out of lives here,
// with nothing to unwind.
bool encode(png_bytep* rows, Encoding& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out, on_error, on_warning);
    if (png == nullptr) {
        std::snprintf(out.error, sizeof out.error, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (out.error[0] == '\0') std::snprintf(out.error, sizeof out.error, "out of memory");
        return false;
    }
    png_set_write_fn(png, &out, on_write, on_flush);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The file a name stands for: symbolic links followed to the end (which need
// not exist yet), so that the picture replaces the link's target and the
// link stays. ELOOP for a chain without end.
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

// The temporary files of runs that were killed while they wrote `file`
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
// file it replaces (made private until then), else the usual one.
class TemporaryFile {
public:
    TemporaryFile(const fs::path& target, const struct stat* replaced) {
        const fs::path dir = target.has_parent_path() ? target.parent_path() : ".";
        remove_stale_temporaries(dir, target.filename().string());
        const std::string stem = "." + target.filename().string() + "." + std::to_string(::getpid()) + ".";
        int fd = -1;
        for (int n = 0; n < 100 && fd < 0; ++n) {
            path_ = dir / (stem + std::to_string(n) + ".tmp");
            fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replaced != nullptr ? 0600 : 0666);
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
    // failed. (No fsync: the rename is what keeps readers and other runs
    // from a part of a picture; a picture is no record worth a wait for the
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

// Into a temporary file beside the target, renamed over it only when whole:
// a failed write leaves the old file as it was, and runs that write the same
// file at once each put a complete picture there. A target that is no
// regular file (a pipe, /dev/stdout) is written as it is.
void write_png(const fs::path& file, const Image& image) {
    const auto fail = [&](const std::string& why) { throw std::runtime_error("cannot write " + file.string() + ": " + why); };
    std::vector<png_bytep> rows(kHeight);
    for (int y = 0; y < kHeight; ++y) {
        rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(image.pixel(0, y));
    }
    Encoding png;
    if (!encode(rows.data(), png)) fail(png.error);

    fs::path target = file;
    if (const int why = follow_links(target); why != 0) fail(std::strerror(why));
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        const int fd = open_for_writing(target, O_WRONLY | O_TRUNC, 0666);
        if (fd < 0) fail(std::strerror(errno));
        OutputSink out(fd, true);
        if (!out.write(png.bytes) || !out.close()) fail(std::strerror(out.error()));
        return;
    }
    TemporaryFile temp(target, exists ? &st : nullptr);
    if (temp.error() != 0) fail(std::strerror(temp.error()));
    if (const int why = temp.write(png.bytes); why != 0) fail(std::strerror(why));
    if (const int why = temp.rename_to(target); why != 0) fail(std::strerror(why));
}

}  // namespace host
