#include "host/output_sink.h"
#include "host/messages.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "host/stop_signals.h"

namespace host {

namespace {

using Clock = std::chrono::steady_clock;

// How long a write may still wait for its reader once a stop signal is
// caught: the run is to end within a second, with several outputs to write.
constexpr auto kStopGrace = std::chrono::milliseconds(200);
// How often a blocked write looks whether a signal came (one that another
// thread took interrupts no call of this one).
constexpr int kLookMs = 100;
// Held bytes are written at a flush, or when this many are held.
constexpr std::size_t kMostHeld = 64 * 1024;

// Until `fd` takes bytes (or has an error for the write to tell); false once
// a stop signal is caught and it has not within the grace.
bool wait_writable(int fd) {
    std::optional<Clock::time_point> give_up;
    for (;;) {
        if (!give_up && stop_signal_caught() != 0) give_up = Clock::now() + kStopGrace;
        int timeout = kLookMs;
        if (give_up) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*give_up - Clock::now()).count();
            timeout = static_cast<int>(std::clamp<long long>(left, 0, kLookMs));
        }
        pollfd p{fd, POLLOUT, 0};
        const int n = ::poll(&p, 1, timeout);
        if (n > 0 || (n < 0 && errno != EINTR)) return true;
        if (give_up && Clock::now() >= *give_up) return false;
    }
}

}  // namespace

OutputSink::OutputSink(int fd, bool owned) : fd_(fd), owned_(owned) {}

OutputSink::~OutputSink() {
    if (owned_ && fd_ >= 0) ::close(fd_);
}

bool OutputSink::fail(int why) {
    held_.clear();
    return failure_.fail(why);
}

bool OutputSink::write_now(std::string_view bytes) {
    if (error() != 0) return fail(error());
    if (fd_ < 0) return fail(EBADF);
    while (!bytes.empty()) {
        if (!wait_writable(fd_)) return fail(EINTR);
        // At most PIPE_BUF at once: a pipe that polled writable takes that
        // much without blocking.
        const ssize_t n = ::write(fd_, bytes.data(), std::min<std::size_t>(bytes.size(), PIPE_BUF));
        if (n < 0 && errno == EINTR) continue;  // the wait above decides
        if (n < 0) return fail(errno);
        if (n == 0) return fail(EIO);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool OutputSink::write(std::string_view bytes) {
    if (error() != 0) return fail(error());
    held_ += bytes;
    return held_.size() < kMostHeld || flush();
}

bool OutputSink::flush() {
    // Nothing held: nothing of this flush failed (an output that shares the
    // sink keeps its own failures).
    if (held_.empty()) return true;
    if (error() != 0) return fail(error());
    std::string bytes;
    bytes.swap(held_);
    return write_now(bytes);
}

bool OutputSink::close() {
    const bool flushed = flush();
    if (owned_ && fd_ >= 0) {
        // EINTR: Linux has closed it anyway.
        if (::close(fd_) != 0 && errno != EINTR && error() == 0) fail(errno);
        fd_ = -1;
    }
    if (!flushed || error() != 0) return fail(error() != 0 ? error() : EIO);
    return true;
}

StandardOutput::StandardOutput() : OutputSink(::fcntl(STDOUT_FILENO, F_GETFD) == -1 ? -1 : STDOUT_FILENO, false) {}

namespace {

// Another writer's output with failures of its own: what it was told to
// write and could not is its failure, not the other's before or after.
class SharedOutput : public TextOut {
public:
    explicit SharedOutput(TextOut& to) : to_(to) {}
    bool write(std::string_view bytes) override { return error() == 0 && to_.write(bytes) ? true : failure_.fail(to_.error()); }
    bool flush() override { return error() == 0 && to_.flush() ? true : failure_.fail(to_.error()); }
    int error() const override { return failure_.error(); }

private:
    TextOut& to_;
    FirstFailure failure_;
};

}  // namespace

OutputFile::~OutputFile() = default;

std::string OutputFile::cannot_write(int why) const {
    if (name_.empty()) return format(_("cannot write {1} to standard output: {2}"), {tr(what_), reason(why)});
    return format(_("cannot write {1} {2}: {3}"), {tr(what_), name_, reason(why)});
}

bool OutputFile::open(const std::string& file, const char* what, TextOut& out, TextOut& err) {
    what_ = what;
    if (file == "-") {
        // An output of its own over the same sink: its failures are told
        // from the state line's.
        name_.clear();
        shared_ = std::make_unique<SharedOutput>(out);
        output_ = shared_.get();
        return true;
    }
    name_ = file;
    const int fd = open_for_writing(file, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) {
        const int why = errno;
        err << "zqcalc: " << cannot_write(why) << "\n";
        return false;
    }
    sink_ = std::make_unique<OutputSink>(fd, true);
    output_ = sink_.get();
    return true;
}

bool OutputFile::close(TextOut& err) {
    if (output_ == nullptr) return true;
    output_->flush();
    bool ok = static_cast<bool>(*output_);
    int why = output_->error();
    if (sink_ && !sink_->close() && ok) {
        ok = false;
        why = sink_->error();
    }
    output_ = nullptr;
    if (ok) return true;
    err << "zqcalc: " << cannot_write(why) << "\n";
    return false;
}

int open_for_writing(const std::filesystem::path& file, int flags, mode_t mode) {
    for (;;) {
        const int fd = ::open(file.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
        if (fd >= 0) {
            // Its own open file description: blocking again is no one else's business.
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return fd;
        }
        // ENXIO: a FIFO that no reader has open yet (or a device that is not there).
        const int why = errno;
        struct stat st {};
        if (why != ENXIO || ::stat(file.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) {
            errno = why;
            return -1;
        }
        if (stop_signal_caught() != 0) {
            errno = EINTR;
            return -1;
        }
        ::poll(nullptr, 0, 20);
    }
}

}  // namespace host
