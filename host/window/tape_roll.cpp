#include "host/window/tape_roll.h"
#include "host/messages.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool read_at(int fd, off_t at, std::string& bytes) {
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = pread(fd, bytes.data() + got, bytes.size() - got, at + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return true;
}

bool ends_with(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

}  // namespace

TapeRoll::TapeRoll(std::filesystem::path file, TextOut* warn)
    : file_(std::move(file)), warn_(warn), started_(std::time(nullptr)) {
    if (file_.empty()) return;
    if (!writable_kept_file(file_)) {
        // A path that cannot be reached (its folder a file) says why; a file
        // of another kind is said by what reads it.
        if (struct stat st {}; stat(file_.c_str(), &st) != 0) report(reason(errno));
        else read_kept_file(file_, 0, false, warn_);
        file_.clear();
        return;
    }
    // A run without a key writes nothing: no file is made here.
    if (!open_file(false) || !lock()) return;
    sync();
    // Over the limit: cut from the file itself, under the lock.
    if (lines_.size() > kMaxLines || static_cast<std::size_t>(locked_size_) > kFileLimit)
        rewrite_from(lines_.size() > kMaxLines ? lines_.size() - kMaxLines : 0);
    unlock();
}

TapeRoll::~TapeRoll() {
    write_chain();
    if (fd_ >= 0) close(fd_);
}

std::string TapeRoll::separator(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "=== %Y-%m-%d %H:%M ===", &local);
    return text;
}

bool TapeRoll::chain_goes_on(std::string_view line) {
    static constexpr std::array<std::string_view, 4> kOperators{" +", " \u2212", " \u00d7", " \u00f7"};
    return std::any_of(kOperators.begin(), kOperators.end(), [&](std::string_view op) { return ends_with(line, op); });
}

void TapeRoll::add(std::string_view line) {
    if (!run_begun_) {
        run_begun_ = true;
        lines_.push_back(separator(started_));
        ++unwritten_;
    }
    lines_.emplace_back(line);
    ++unwritten_;
    if (!chain_goes_on(line) || unwritten_ >= kLongestChain) write_chain();
    // Without a file the oldest lines go from memory only, a tenth at a time.
    if (lines_.size() > kMaxLines + kMaxLines / 10) {
        while (lines_.size() > kMaxLines && lines_.size() > unwritten_) lines_.pop_front();
    }
}

void TapeRoll::clear() {
    run_begun_ = false;
    const std::size_t known = lines_.size() - unwritten_;
    if (file_.empty() || !open_file(true) || !lock()) {
        lines_.clear();
        unwritten_ = 0;
        return;
    }
    lines_.erase(lines_.end() - static_cast<std::ptrdiff_t>(unwritten_), lines_.end());
    unwritten_ = 0;
    // What others wrote since the file was last read stays. A file another
    // window replaced meanwhile goes whole: which of its lines were shown
    // cannot be told.
    const bool appended = sync();
    rewrite_from(appended ? std::min(known, lines_.size()) : known == 0 ? 0 : lines_.size());
    unlock();
}

void TapeRoll::put_back(const std::deque<std::string>& cut) {
    if (cut.empty()) return;
    if (file_.empty() || !lock()) {
        lines_.insert(lines_.begin(), cut.begin(), cut.end());
        return;
    }
    sync();
    // The file anew: the cut lines, then what it holds now; this run's
    // unwritten lines stay to be written with their chain.
    std::string bytes;
    for (const auto& l : cut) bytes += l + '\n';
    for (std::size_t i = 0; i + unwritten_ < lines_.size(); ++i) bytes += lines_[i] + '\n';
    if (const int why = replace_file(file_, bytes, 0600); why != 0) {
        unlock();
        return report(reason(why));
    }
    lines_.insert(lines_.begin(), cut.begin(), cut.end());
    close(fd_);  // the lock goes with the old file; the next write reads the new one
    fd_ = -1;
    read_whole_ = false;
}

std::string TapeRoll::text() const {
    std::string all;
    for (const auto& l : lines_) {
        all += l;
        all += '\n';
    }
    return all;
}

bool TapeRoll::open_file(bool create) {
    if (fd_ >= 0) return true;
    if (create) {
        // A folder that cannot be made is the reason, not the file then missing in it.
        std::error_code ec;
        std::filesystem::create_directories(file_.parent_path(), ec);
        if (ec && !std::filesystem::is_directory(file_.parent_path())) {
            report(reason(ec));
            return false;
        }
    }
    if (!writable_kept_file(file_)) {
        report(_("is not a regular file"));
        return false;
    }
    fd_ = open(file_.c_str(), O_RDWR | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (create ? O_CREAT : 0), 0600);
    if (fd_ < 0) {
        if (create || errno != ENOENT) report(reason(errno));
        return false;
    }
    read_whole_ = false;
    return true;
}

// The file locked, and still the one at its path: a window that finds it
// replaced (a trim or cut of another) opens the new one.
bool TapeRoll::lock() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (!open_file(true)) return false;
        while (flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                report(reason(errno));
                return false;
            }
        }
        struct stat open_one {}, named {};
        if (fstat(fd_, &open_one) == 0 && stat(file_.c_str(), &named) == 0 && open_one.st_dev == named.st_dev &&
            open_one.st_ino == named.st_ino) {
            locked_size_ = open_one.st_size;
            return true;
        }
        close(fd_);
        fd_ = -1;
    }
    return false;
}

void TapeRoll::unlock() {
    if (fd_ >= 0) flock(fd_, LOCK_UN);
}

// Under the lock: the lines appended since the file was last read go in
// before this run's unwritten ones; a file that shrank, or one not read yet,
// is read again from its end (false then: the lines read before may be gone).
bool TapeRoll::sync() {
    const off_t size = locked_size_;
    if (!read_whole_ || size < read_to_ || static_cast<std::size_t>(size - read_to_) > kFileLimit) {
        load_tail();
        return false;
    }
    if (size == read_to_) return true;
    std::string bytes(static_cast<std::size_t>(size - read_to_), '\0');
    if (!read_at(fd_, read_to_, bytes)) {
        report(reason(errno));
        return false;
    }
    read_to_ += static_cast<off_t>(take_lines(bytes, 0));
    return true;
}

void TapeRoll::load_tail() {
    const off_t size = locked_size_;
    const off_t from = std::max<off_t>(0, size - static_cast<off_t>(kFileLimit));
    std::string bytes(static_cast<std::size_t>(size - from), '\0');
    if (!read_at(fd_, from, bytes)) return report(reason(errno));
    lines_.erase(lines_.begin(), lines_.end() - static_cast<std::ptrdiff_t>(unwritten_));
    std::size_t at = 0;
    if (from > 0) {  // the first line read may be cut: from the next one on, if any
        const std::size_t nl = bytes.find('\n');
        at = nl == std::string::npos ? bytes.size() : nl + 1;
    }
    read_to_ = from + static_cast<off_t>(take_lines(bytes, at));
    read_whole_ = true;
}

// The whole lines of `bytes` from `at` on, before the unwritten ones; where
// the last whole one ends.
std::size_t TapeRoll::take_lines(std::string_view bytes, std::size_t at) {
    const auto before = lines_.end() - static_cast<std::ptrdiff_t>(unwritten_);
    std::deque<std::string> read;
    for (std::size_t nl; (nl = bytes.find('\n', at)) != std::string_view::npos; at = nl + 1)
        read.emplace_back(bytes.substr(at, nl - at));
    // (Never an empty range: the deque would move the lines after it onto themselves.)
    if (!read.empty()) lines_.insert(before, std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
    const std::size_t end = bytes.rfind('\n');
    return end == std::string_view::npos ? 0 : end + 1;
}

// This run's lines not yet written, in one write at the file's end.
void TapeRoll::write_chain() {
    if (unwritten_ == 0 || file_.empty() || !lock()) return;
    sync();
    std::string bytes;
    const off_t before = locked_size_;
    if (before > read_to_) bytes += '\n';  // a last line left without its end is ended, not glued to
    for (auto l = lines_.end() - static_cast<std::ptrdiff_t>(unwritten_); l != lines_.end(); ++l) {
        bytes += *l;
        bytes += '\n';
    }
    if (write_all(fd_, bytes)) {
        if (bytes.front() == '\n' && read_to_ < before) {  // the line it ended is the roll's now
            std::string torn(static_cast<std::size_t>(before - read_to_), '\0');
            if (read_at(fd_, read_to_, torn))
                lines_.insert(lines_.end() - static_cast<std::ptrdiff_t>(unwritten_), torn);
        }
        read_to_ = before + static_cast<off_t>(bytes.size());
    } else {
        const int error = errno;
        // Back to the last whole line, so nothing is glued to a torn one.
        while (ftruncate(fd_, before) != 0 && errno == EINTR) {
        }
        report(reason(error));
    }
    unwritten_ = 0;
    if (lines_.size() > kMaxLines + kMaxLines / 10) rewrite_from(lines_.size() - kMaxLines);
    unlock();
}

// Under the lock: the file written anew with the lines from `keep_from` on,
// put in place of the old one whole. The lock goes with the old file: the
// next write opens the new one and reads it again.
void TapeRoll::rewrite_from(std::size_t keep_from) {
    std::string bytes;
    for (std::size_t i = keep_from; i < lines_.size(); ++i) {
        bytes += lines_[i];
        bytes += '\n';
    }
    if (const int why = replace_file(file_, bytes, 0600); why != 0) return report(reason(why));
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(keep_from));
    close(fd_);
    fd_ = -1;
    read_whole_ = false;
}

void TapeRoll::report(const std::string& what) {
    if (reported_ || warn_ == nullptr) return;
    reported_ = true;
    *warn_ << "zqcalc: " << format(_("cannot keep the tape in {1}: {2}"), {file_.string(), what}) << "\n";
}

}  // namespace host
