// One run of the program on a machine of its own: the machine in its start
// state, drive A: at the program's data folder (seen through the user's own
// folder) and C: at the host's root, the files the program reads as
// Shift-JIS text, the DOS environment from the host's, the --screen text on
// the text screen, then the program's entry with its arguments.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/text_out.h"
#include "pc98/machine.h"

namespace host {

class Session {
public:
    static constexpr const char* kProgramPath = "A:\\zqcalc";

    // What the program cannot read as it was meant is named on `warnings`,
    // one line for each file and kind in a run: a file the program reads
    // that cannot be read, is neither Shift-JIS nor UTF-8 (or is UTF-8 with a
    // character Shift-JIS lacks: which one, on which line), or is longer than
    // a definition file is read (ZQA_DEF_BYTES); a FIFO or device in the
    // user's folder, which is passed over and never opened. Without
    // `warnings`: to stderr.
    Session();
    explicit Session(TextOut& warnings);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    pc98::Machine& machine() { return *machine_; }

    // Drives, environment and PSP, before the program runs; the DOS
    // function-key line is shown. A file in `user_folder` takes the place of
    // drive A:'s file of the same name (empty: none).
    void prepare(const std::filesystem::path& drive_a, const std::vector<std::string>& environment,
                 const std::filesystem::path& user_folder = {});
    // Shift-JIS lines written from row 1, column 1.
    void put_screen_text(const std::vector<std::string>& lines);
    // The layers' data back to their start values, then the program's entry;
    // returns its exit status.
    int run_program(const std::vector<std::string>& args);

private:
    void show_function_key_line();
    std::optional<std::string> read_for_program(const std::filesystem::path& file);
    void warn(const std::string& what);  // once a run

    std::unique_ptr<pc98::Machine> machine_;
    StdioOut standard_error_{stderr};
    TextOut& warnings_;
    std::set<std::string> warned_;
};

}  // namespace host
