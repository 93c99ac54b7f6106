// The run's outputs written through write(2), every failure kept: a full
// disk, the file-size limit, a closed standard output, a reader that went
// away. The first failure's errno is kept and every write after it is
// refused with it, so the writer can say why when it closes. A write that
// cannot go on (a reader that stopped reading) is given up once a stop signal
// is caught (host/stop_signals.h), as EINTR: no output holds up a run that a
// signal ends. Bytes are held only until the next flush; what is held when
// the sink goes is dropped, never written by a destructor.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/text_out.h"

namespace host {

class OutputSink : public TextOut {
public:
    // Writes to `fd`, closing it at close() when `owned`.
    OutputSink(int fd, bool owned);
    ~OutputSink() override;
    OutputSink(const OutputSink&) = delete;
    OutputSink& operator=(const OutputSink&) = delete;

    // Held, written once kMostHeld bytes are; false (errno set) once a write
    // failed.
    bool write(std::string_view bytes) override;
    // The held bytes written whole; false (errno set) when they could not be
    // (nothing held: true, whatever failed before).
    bool flush() override;
    // The held bytes written and, when owned, the descriptor closed: false
    // (errno set) when that or any write before it failed.
    bool close();
    // The errno of the first failure, 0 while none.
    int error() const override { return failure_.error(); }
    int fd() const { return fd_; }

private:
    bool fail(int why);
    bool write_now(std::string_view bytes);

    int fd_;
    bool owned_;
    FirstFailure failure_;
    std::string held_;
};

// Standard output through an OutputSink (a closed one fails every write with
// EBADF).
class StandardOutput : public OutputSink {
public:
    StandardOutput();
};

// An output file the run writes as it goes (the tape): FILE, or "-" for the
// run's standard output stream. Opened before the run and closed, its
// failures reported, while the stop signals hold: a FIFO waits for its
// reader until one is caught.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // False, after "cannot write WHAT FILE: reason", when FILE cannot be
    // made. Open standard output: the run's `out`.
    bool open(const std::string& file, const char* what, TextOut& out, TextOut& err);
    // The output to write to, null when not open.
    TextOut* output() { return output_; }
    // Flushed and closed; false, after "cannot write WHAT FILE: reason",
    // when any of its writes failed.
    bool close(TextOut& err);

private:
    std::string cannot_write(int why) const;  // the message of a failure
    std::string name_;                        // empty: standard output
    const char* what_ = "";                   // marked for translation, translated when said
    std::unique_ptr<OutputSink> sink_;
    std::unique_ptr<TextOut> shared_;  // standard output's, with failures of its own
    TextOut* output_ = nullptr;
};

// Opens `file` for writing without blocking on a FIFO that has no reader
// yet: it is waited for until a stop signal is caught (then EINTR). The
// descriptor blocks as usual once open; -1 with errno on failure.
int open_for_writing(const std::filesystem::path& file, int flags, mode_t mode);

}  // namespace host
