// Where zqcalc's own files lie, found from the running executable's path: in
// the build folder everything sits side by side; installed, the window
// frontend lies in ../libexec/zqcalc/ relative to bin/.
#pragma once

#include <filesystem>
#include <optional>

namespace host {

inline constexpr const char* kWindowExecutable = "zqcalc-window";

// The directory of the running executable.
std::filesystem::path executable_directory();

// The window frontend's executable for a launcher in `launcher_directory`:
// beside it, else in ../libexec/zqcalc/; nullopt when neither exists.
std::optional<std::filesystem::path> window_executable(const std::filesystem::path& launcher_directory);

}  // namespace host
