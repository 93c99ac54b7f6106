// The window's tape roll, kept across runs in $XDG_STATE_HOME/zqcalc/tape:
// the tape's lines in UTF-8, each appended to the file as it is made (so the
// roll survives ESC, a closed window, a signal), a dated separator line before
// the first line of each run. The roll is bounded: past kMaxLines the oldest
// lines go, in memory and in the file. Without a file (no state folder, or
// one that is no regular file) the roll lasts the run only.
#pragma once

#include <ctime>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>

#include "host/text_out.h"

namespace host {

class TapeRoll {
public:
    static constexpr std::size_t kMaxLines = 5000;
    static constexpr std::size_t kFileLimit = 512 * 1024;  // what is read back, from the file's end

    // Reads the roll of earlier runs from `file` (empty: none); problems
    // with the file are reported on `warn` once each.
    TapeRoll(std::filesystem::path file, TextOut* warn);
    ~TapeRoll();
    TapeRoll(const TapeRoll&) = delete;
    TapeRoll& operator=(const TapeRoll&) = delete;

    // A line of this run; the run's separator comes first.
    void add(std::string_view line);
    // Empties the roll and its file.
    void clear();

    const std::deque<std::string>& lines() const { return lines_; }
    // The whole roll, one line each ended by '\n' (for the clipboard).
    std::string text() const;

    // The line that starts a run begun at `when`: "=== 2026-12-20 17:02 ===",
    // as wide as the tape's lines, in local time.
    static std::string separator(std::time_t when);

private:
    void append_to_file(std::string_view line);
    void rewrite_file();
    void report(const std::string& what);

    std::filesystem::path file_;
    TextOut* warn_;
    std::deque<std::string> lines_;
    std::time_t started_;
    bool run_begun_ = false;
    int fd_ = -1;  // the file, open for appending
    bool reported_ = false;
};

}  // namespace host
