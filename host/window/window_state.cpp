#include "host/window/window_state.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

namespace host {

std::filesystem::path window_state_file() {
    std::filesystem::path base;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/') {
        base = state;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        base = std::filesystem::path(home) / ".local" / "state";
    } else {
        return {};
    }
    return base / "zqcalc" / "window";
}

std::optional<int> load_window_scale(const std::filesystem::path& file) {
    if (file.empty()) return std::nullopt;
    std::ifstream in(file);
    std::string key;
    int scale = 0;
    if (!(in >> key >> scale) || key != "scale" || scale < 1 || scale > 16) return std::nullopt;
    return scale;
}

void save_window_scale(const std::filesystem::path& file, int scale) {
    if (file.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    const std::filesystem::path temporary = file.string() + "." + std::to_string(getpid());
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << "scale " << scale << "\n";
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(temporary, ec);
            return;
        }
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) std::filesystem::remove(temporary, ec);
}

}  // namespace host
