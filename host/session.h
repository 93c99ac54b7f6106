// One run of the program on a machine of its own: the machine in its start
// state, drive A: at the executable's directory and C: at the host's root,
// the DOS environment from the host's, the --screen text on the text screen,
// then the program's entry with its arguments.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pc98/machine.h"

namespace host {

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
