#include "host/window/tape_roll.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "host/file_replace.h"
#include "host/window/window_state.h"

namespace host {

namespace {

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

TapeRoll::TapeRoll(std::filesystem::path file, TextOut* warn)
    : file_(std::move(file)), warn_(warn), started_(std::time(nullptr)) {
    if (file_.empty()) return;
    const auto text = read_kept_file(file_, kFileLimit, true, warn_);
    if (!text && !writable_kept_file(file_)) {
        file_.clear();  // no regular file: the warning has said so
        return;
    }
    bool whole = true;
    if (text) {
        std::error_code ec;
        whole = std::filesystem::file_size(file_, ec) <= kFileLimit;
        std::size_t at = 0;
        if (!whole) {  // the first line read may be cut: from the next one on, if any
            const std::size_t nl = text->find('\n');
            at = nl == std::string::npos ? text->size() : nl + 1;
        }
        while (at < text->size()) {
            const std::size_t end = std::min(text->find('\n', at), text->size());
            lines_.emplace_back(text->substr(at, end - at));
            at = end + 1;
        }
    }
    if (lines_.size() > kMaxLines || !whole) {
        while (lines_.size() > kMaxLines) lines_.pop_front();
        rewrite_file();
    }
}

TapeRoll::~TapeRoll() {
    if (fd_ >= 0) close(fd_);
}

std::string TapeRoll::separator(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "=== %Y-%m-%d %H:%M ===", &local);
    return text;
}

void TapeRoll::add(std::string_view line) {
    if (!run_begun_) {
        run_begun_ = true;
        const std::string first = separator(started_);
        lines_.push_back(first);
        append_to_file(first);
    }
    lines_.emplace_back(line);
    append_to_file(line);
    // The oldest lines go a tenth at a time, so the file is written anew
    // only now and then.
    if (lines_.size() > kMaxLines + kMaxLines / 10) {
        while (lines_.size() > kMaxLines) lines_.pop_front();
        rewrite_file();
    }
}

void TapeRoll::clear() {
    lines_.clear();
    run_begun_ = false;
    rewrite_file();
}

std::string TapeRoll::text() const {
    std::string all;
    for (const auto& l : lines_) {
        all += l;
        all += '\n';
    }
    return all;
}

void TapeRoll::append_to_file(std::string_view line) {
    if (file_.empty()) return;
    if (fd_ < 0) {
        std::error_code ec;
        std::filesystem::create_directories(file_.parent_path(), ec);
        if (!writable_kept_file(file_)) return report("is not a regular file");
        fd_ = open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
        if (fd_ < 0) return report(std::strerror(errno));
    }
    std::string bytes(line);
    bytes += '\n';
    if (!write_all(fd_, bytes)) report(std::strerror(errno));
}

void TapeRoll::rewrite_file() {
    if (file_.empty() || !writable_kept_file(file_)) return;
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    if (const int why = replace_file(file_, text(), 0600); why != 0) report(std::strerror(why));
}

void TapeRoll::report(const std::string& what) {
    if (reported_ || warn_ == nullptr) return;
    reported_ = true;
    *warn_ << "zqcalc: cannot keep the tape in " << file_.string() << ": " << what << "\n";
}

}  // namespace host
