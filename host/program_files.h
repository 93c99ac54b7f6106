// Where zqcalc's own files lie, found from the running executable's path: in
// the build folder everything sits side by side; installed, the window
// frontend lies in ../libexec/zqcalc/ relative to bin/ and the data (the
// definition file, the character-generator image) in ../share/zqcalc/.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace host {

inline constexpr const char* kWindowExecutable = "zqcalc-window";

// The directory of the running executable, read from `self`; nullopt when
// that cannot be read (no /proc): there is then no trusted place to find
// the program's files, and no other is guessed (never the current folder).
std::optional<std::filesystem::path> executable_directory(const char* self = "/proc/self/exe");
// Why executable_directory() gives none, as a message line; empty when it does.
std::string executable_directory_problem(const char* self = "/proc/self/exe");

// The data folder of an executable in `directory`: share/zqcalc/ of the
// prefix when the directory is the prefix's bin/ or libexec/zqcalc/ and that
// folder exists, else the directory itself.
std::filesystem::path data_directory(const std::filesystem::path& directory);
// The running executable's data folder; empty without executable_directory().
std::filesystem::path data_directory();

// The window frontend's executable for a launcher in `launcher_directory`:
// beside it, else in ../libexec/zqcalc/; nullopt when neither exists.
std::optional<std::filesystem::path> window_executable(const std::filesystem::path& launcher_directory);

// Whether `file` is the running executable itself (the same device and
// inode as `self`, through any link).
bool is_running_executable(const std::filesystem::path& file, const char* self = "/proc/self/exe");

}  // namespace host
