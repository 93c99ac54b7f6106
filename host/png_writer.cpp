#include "host/png_writer.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace host {

namespace {

struct ErrorText {
    char text[256] = "";
};

void on_error(png_structp png, png_const_charp message) {
    auto* e = static_cast<ErrorText*>(png_get_error_ptr(png));
    std::snprintf(e->text, sizeof e->text, "%s", message);
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

// Everything libpng may jump out of lives here, with nothing to unwind.
bool encode(std::FILE* f, png_bytep* rows, ErrorText& error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, on_error, on_warning);
    if (png == nullptr) {
        std::snprintf(error.text, sizeof error.text, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (error.text[0] == '\0') std::snprintf(error.text, sizeof error.text, "out of memory");
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// A file beside the target, made for this write only (O_EXCL): removed when
// it goes unless it was renamed over the target.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::filesystem::path& target) {
        const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : ".";
        const std::string stem = "." + target.filename().string() + "." + std::to_string(::getpid()) + ".";
        for (int n = 0; n < 100 && fd_ < 0; ++n) {
            path_ = dir / (stem + std::to_string(n) + ".tmp");
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ < 0 && errno != EEXIST) break;
        }
        if (fd_ < 0) throw std::runtime_error("cannot write " + target.string() + ": " + std::strerror(errno));
    }
    ~TemporaryFile() {
        if (file_ != nullptr) std::fclose(file_);
        else if (fd_ >= 0) ::close(fd_);
        if (!renamed_) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    std::FILE* stream() {
        if (file_ == nullptr) file_ = ::fdopen(fd_, "wb");
        return file_;
    }
    // Flushed and closed: 0, or the errno of the step that failed. (No
    // fsync: the rename is what keeps readers and other runs from a part
    // of a picture; a picture is no record worth a wait for the disk.)
    int finish() {
        int why = 0;
        if (std::fflush(file_) != 0 || std::ferror(file_)) why = errno != 0 ? errno : EIO;
        if (std::fclose(file_) != 0 && why == 0) why = errno;
        file_ = nullptr;
        fd_ = -1;
        return why;
    }
    int rename_to(const std::filesystem::path& target) {
        if (::rename(path_.c_str(), target.c_str()) != 0) return errno;
        renamed_ = true;
        return 0;
    }

private:
    std::filesystem::path path_;
    int fd_ = -1;
    std::FILE* file_ = nullptr;
    bool renamed_ = false;
};

}  // namespace

// Into a temporary file beside the target, renamed over it only when whole:
// a failed write leaves the old file as it was, and runs that write the same
// file at once each put a complete picture there. A target that is no
// regular file (a pipe, /dev/stdout) is written as it is.
void write_png(const std::filesystem::path& file, const Image& image) {
    const auto fail = [&](const std::string& why) { throw std::runtime_error("cannot write " + file.string() + ": " + why); };
    std::vector<png_bytep> rows(kHeight);
    for (int y = 0; y < kHeight; ++y) {
        rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(image.pixel(0, y));
    }
    const auto write_to = [&](std::FILE* f) {
        ErrorText error;
        errno = 0;
        if (encode(f, rows.data(), error)) return;
        const int why = errno;
        fail(why != 0 ? std::string(error.text) + " (" + std::strerror(why) + ")" : std::string(error.text));
    };

    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        if (f == nullptr) fail(std::strerror(errno));
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(f, std::fclose);
        write_to(f);
        if (std::fflush(f) != 0 || std::ferror(f)) fail(std::strerror(errno));
        return;
    }
    TemporaryFile temp(file);
    std::FILE* f = temp.stream();
    if (f == nullptr) fail(std::strerror(errno));
    write_to(f);
    if (const int why = temp.finish(); why != 0) fail(std::strerror(why));
    if (const int why = temp.rename_to(file); why != 0) fail(std::strerror(why));
}

}  // namespace host
