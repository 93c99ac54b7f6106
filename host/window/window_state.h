// What the window keeps from one run to the next: the scale it was last
// shown at, in $XDG_STATE_HOME/zqcalc/window (~/.local/state/zqcalc/window
// when XDG_STATE_HOME is unset or not absolute). A missing or unreadable
// file is no fault: the window then takes its default.
#pragma once

#include <filesystem>
#include <optional>

namespace host {

// The file, or empty without XDG_STATE_HOME and HOME.
std::filesystem::path window_state_file();

std::optional<int> load_window_scale(const std::filesystem::path& file);
// Written whole or not at all (a temporary file renamed over the old one).
void save_window_scale(const std::filesystem::path& file, int scale);

}  // namespace host
