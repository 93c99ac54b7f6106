// One run of the program on a machine of its own: the machine in its start
// state, drive A: at the executable's directory and C: at the host's root,
// the DOS environment from the host's, the --screen text on the text screen,
// then the program's entry with its arguments.
#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "pc98/machine.h"

namespace host {

class ScreenTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A host path as the program sees it: "/etc/zq" is "C:\etc\zq"; a relative
// path is left as it is.
std::string dos_path(std::string_view host_path);

// The host's environment ("NAME=value" entries, in order) as the program's:
// PATH, ZQDEF, ZQ_TMP, TMP, TEMP and COMSPEC get DOS paths, PATH ";" between
// its entries.
std::vector<std::string> dos_environment(const char* const* host_environment);

// UTF-8 text as Shift-JIS lines for rows 1-24, each cut at 80 columns.
// Throws ScreenTextError (naming the line) for text that is not UTF-8 or has
// no Shift-JIS form.
std::vector<std::string> screen_lines(std::string_view utf8);

// The directory of the running executable.
std::filesystem::path executable_directory();

class Session {
public:
    static constexpr const char* kProgramPath = "A:\\zqcalc";

    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    pc98::Machine& machine() { return *machine_; }

    // Drives, environment and PSP, before the program runs; the DOS
    // function-key line is shown.
    void prepare(const std::filesystem::path& drive_a, const std::vector<std::string>& environment);
    // Shift-JIS lines written from row 1, column 1.
    void put_screen_text(const std::vector<std::string>& lines);
    // The layers' data back to their start values, then the program's entry;
    // returns its exit status.
    int run_program(const std::vector<std::string>& args);

private:
    void show_function_key_line();

    std::unique_ptr<pc98::Machine> machine_;
};

}  // namespace host
