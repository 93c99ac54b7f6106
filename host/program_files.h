// Where zqcalc's own files lie, found from the running executable's path: in
// the build folder everything sits side by side; installed, the window
// frontend lies in ../libexec/zqcalc/ relative to bin/ and the data (the
// definition file, the character-generator image) in ../share/zqcalc/.
#pragma once

#include <filesystem>
#include <optional>

namespace host {

inline constexpr const char* kWindowExecutable = "zqcalc-window";

// The directory of the running executable.
std::filesystem::path executable_directory();

// The data folder of an executable in `directory`: share/zqcalc/ of the
// prefix when the directory is the prefix's bin/ or libexec/zqcalc/ and that
// folder exists, else the directory itself.
std::filesystem::path data_directory(const std::filesystem::path& directory);
// The running executable's data folder.
std::filesystem::path data_directory();

// The window frontend's executable for a launcher in `launcher_directory`:
// beside it, else in ../libexec/zqcalc/; nullopt when neither exists.
std::optional<std::filesystem::path> window_executable(const std::filesystem::path& launcher_directory);

}  // namespace host
