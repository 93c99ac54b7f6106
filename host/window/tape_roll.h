// The window's tape roll, kept across runs in $XDG_STATE_HOME/zqcalc/tape:
// the tape's lines in UTF-8, a dated separator line before the first line of
// each run. The roll is bounded: past kMaxLines the oldest lines go, in memory
// and in the file. Without a file (no state folder, or one that is no regular
// file) the roll lasts the run only.
//
// Any number of windows keep one roll. Each writes under an exclusive flock of
// the file, and first reads what the others appended since (or the whole file
// again when another replaced it), so its panel follows the record and a trim
// or a cut works on the file as it is. A chain (the operands with their
// operators up to the line that ends it) is written whole, so no other
// window's lines come into it; its lines are shown at once and written as
// the chain ends, or when the roll is closed. A failed write is cut back to
// the file's last whole line; a last line without its line break (a run that
// died writing it) is ended before anything follows it.
#pragma once

#include <sys/types.h>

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
    // The most lines of one chain held back before they are written anyway.
    static constexpr std::size_t kLongestChain = 100;

    // Reads the roll of earlier runs from `file` (empty: none); problems
    // with the file are reported on `warn` once each.
    TapeRoll(std::filesystem::path file, TextOut* warn);
    // Writes the chain not yet written.
    ~TapeRoll();
    TapeRoll(const TapeRoll&) = delete;
    TapeRoll& operator=(const TapeRoll&) = delete;

    // A line of this run; the run's separator comes first.
    void add(std::string_view line);
    // Empties the roll as this window shows it; lines other windows wrote
    // since it last read the file stay.
    void clear();
    // Lines cut from the roll put back before it (the undo of a cut), in
    // the file too.
    void put_back(const std::deque<std::string>& cut);

    const std::deque<std::string>& lines() const { return lines_; }
    // The whole roll, one line each ended by '\n' (for the clipboard).
    std::string text() const;

    // The line that starts a run begun at `when`: "=== 2026-12-20 17:02 ===",
    // as wide as the tape's lines, in local time.
    static std::string separator(std::time_t when);
    // A line after which a chain goes on: an operand with its operator.
    static bool chain_goes_on(std::string_view line);

private:
    class Locked;
    bool open_file(bool create);
    bool lock();
    void unlock();
    bool sync();
    void load_tail();
    std::size_t take_lines(std::string_view bytes, std::size_t at);
    void write_chain();
    void rewrite_from(std::size_t keep_from);
    void report(const std::string& what);

    std::filesystem::path file_;
    TextOut* warn_;
    // The file's lines as last read, then this run's not yet written.
    std::deque<std::string> lines_;
    std::size_t unwritten_ = 0;
    std::time_t started_;
    bool run_begun_ = false;
    int fd_ = -1;            // the file, open for appending
    bool read_whole_ = false;  // lines_ holds the file up to read_to_
    off_t read_to_ = 0;
    off_t locked_size_ = 0;  // the file's size when lock() took it (only this run writes it then)
    bool reported_ = false;
};

}  // namespace host
