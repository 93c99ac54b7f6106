#include "host/window/window_state.h"
#include "host/messages.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <sstream>
#include <system_error>

#include "host/file_replace.h"

namespace host {

namespace {

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

std::optional<int> scale_of(std::string_view text) {
    int n = 0;
    if (text.empty() || text.size() > 2) return std::nullopt;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n < 1 || n > 16) return std::nullopt;
    return n;
}

}  // namespace

std::filesystem::path window_state_folder() {
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/') {
        return std::filesystem::path(state) / "zqcalc";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return std::filesystem::path(home) / ".local" / "state" / "zqcalc";
    }
    return {};
}

std::filesystem::path window_state_file() {
    const auto folder = window_state_folder();
    return folder.empty() ? folder : folder / "window";
}

std::optional<std::string> read_kept_file(const std::filesystem::path& file, std::size_t limit, bool tail,
                                          TextOut* warn) {
    if (file.empty()) return std::nullopt;
    // Without O_NONBLOCK a FIFO would hold the open until a writer came.
    const Fd fd(open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) return std::nullopt;
    struct stat st {};
    if (fstat(fd.get(), &st) != 0) return std::nullopt;
    if (!S_ISREG(st.st_mode)) {
        if (warn != nullptr) *warn << "zqcalc: " << format(_("{1} is not a regular file; it is ignored"), {file.string()}) << "\n";
        return std::nullopt;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    if (tail && size > limit && lseek(fd.get(), static_cast<off_t>(size - limit), SEEK_SET) < 0) return std::nullopt;
    std::string text(limit, '\0');
    std::size_t got = 0;
    while (got < limit) {
        const ssize_t n = read(fd.get(), text.data() + got, limit - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    return text;
}

bool writable_kept_file(const std::filesystem::path& file) {
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

std::filesystem::path kept_values_file() {
    const auto folder = window_state_folder();
    return folder.empty() ? folder : folder / "values";
}

KeptValues load_kept_values(const std::filesystem::path& file, TextOut* warn) {
    const auto text = read_kept_file(file, kValuesFileLimit, false, warn);
    if (!text) return {};
    const KeptRead read = parse_kept_values(*text);
    if (!read.problem.empty() && warn != nullptr) {
        // TRANSLATORS: {1} is the file, {2} what is wrong with it.
        *warn << "zqcalc: " << format(_("the kept tax rate and memory in {1} are damaged ({2}): the calculator starts without them"),
                                      {file.string(), tr(read.problem.c_str())}) << "\n";
    }
    return read.values;
}

void save_kept_values(const std::filesystem::path& file, const KeptValues& values, TextOut* warn) {
    if (file.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (!writable_kept_file(file)) return;
    if (const int why = replace_file(file, kept_values_text(values)); why != 0 && warn != nullptr) {
        *warn << "zqcalc: " << format(_("cannot keep the tax rate and memory in {1}: {2}"), {file.string(), reason(why)}) << "\n";
    }
}

KeptScales load_window_scales(const std::filesystem::path& file, TextOut* warn) {
    KeptScales kept;
    const auto text = read_kept_file(file, kWindowFileLimit, false, warn);
    if (!text) return kept;
    // A line at a time, so that a damaged line costs only itself.
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string key, value, more;
        if (!(words >> key >> value) || words >> more) continue;
        if (key == "scale") kept.full = scale_of(value);
        else if (key == "compact") kept.compact = scale_of(value);
    }
    return kept;
}

void save_window_scales(const std::filesystem::path& file, const KeptScales& scales, TextOut* warn) {
    if (file.empty() || (!scales.full && !scales.compact)) return;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // A folder that cannot be made is the reason, not the file then missing in it.
    const auto say = [&](const std::string& why) {
        if (warn != nullptr) *warn << "zqcalc: " << format(_("cannot keep the window's scale in {1}: {2}"), {file.string(), why}) << "\n";
    };
    if (ec && !std::filesystem::is_directory(file.parent_path())) return say(reason(ec));
    if (!writable_kept_file(file)) return;
    std::string text;
    if (scales.full) text += "scale " + std::to_string(*scales.full) + "\n";
    if (scales.compact) text += "compact " + std::to_string(*scales.compact) + "\n";
    if (const int why = replace_file(file, text); why != 0) say(reason(why));
}

ViewScales::ViewScales(const KeptScales& kept, int given, std::function<int()> desktop_factor)
    : full_(kept.full), compact_(kept.compact), desktop_factor_(std::move(desktop_factor)) {
    if (given > 0) {
        full_ = compact_ = given;
        given_full_ = given_compact_ = true;
    }
}

void ViewScales::choose(bool compact, int scale) {
    (compact ? compact_ : full_) = scale;
    (compact ? given_compact_ : given_full_) = false;
}

void ViewScales::forget(bool compact) {
    (compact ? compact_ : full_).reset();
    (compact ? given_compact_ : given_full_) = false;
}

std::optional<int> ViewScales::asked(bool compact) const {
    if (!(compact ? given_compact_ : given_full_)) return std::nullopt;
    return compact ? compact_ : full_;
}

int ViewScales::shown(bool compact, int area_w, int area_h, int w, int h, int calculator_h) const {
    const std::optional<int>& chosen = compact ? compact_ : full_;
    const int limit = fitting(area_w, area_h, w, h);
    if (chosen) return std::min(*chosen, limit);
    return std::min(std::max(first(area_w, area_h, w, h, calculator_h), factor()), limit);
}

int ViewScales::factor() const {
    if (!factor_) factor_ = desktop_factor_ ? std::max(desktop_factor_(), 1) : 1;
    return *factor_;
}

int ViewScales::fitting(int area_w, int area_h, int w, int h) {
    return std::max(std::min(area_w / w, (area_h - kTitleBarAllowance) / h), 1);
}

int ViewScales::first(int area_w, int area_h, int w, int h, int calculator_h) {
    int s = fitting(area_w, area_h, w, h);
    while (s > 1 && (w * s + kSidesAllowance > area_w || calculator_h * s * 100 > area_h * 71 || h * s * 10 > area_h * 9)) {
        --s;
    }
    return s;
}

int desktop_factor(const char* gdk_scale, std::optional<double> xft_dpi) {
    if (gdk_scale != nullptr) {
        if (const auto s = scale_of(gdk_scale)) return *s;
    }
    if (xft_dpi && *xft_dpi > 0 && *xft_dpi < 96.0 * 16) {
        return std::max(1, static_cast<int>(std::lround(*xft_dpi / 96.0)));
    }
    return 1;
}

std::optional<double> xft_dpi_of(std::string_view resources) {
    constexpr std::string_view kName = "Xft.dpi:";
    for (std::size_t at = 0; at < resources.size();) {
        const std::size_t end = std::min(resources.find('\n', at), resources.size());
        std::string_view line = resources.substr(at, end - at);
        at = end + 1;
        if (!line.starts_with(kName)) continue;
        line.remove_prefix(kName.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        const std::string value(line);
        char* rest = nullptr;
        const double dpi = std::strtod(value.c_str(), &rest);
        if (rest != value.c_str() && dpi > 0) return dpi;
    }
    return std::nullopt;
}

bool x_server_answers(const char* display) {
    if (display == nullptr || *display == '\0') return false;
    Display* x = XOpenDisplay(display);
    if (x == nullptr) return false;
    XCloseDisplay(x);
    return true;
}

std::optional<double> x_server_dpi() {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') return std::nullopt;
    const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(name), XCloseDisplay);
    if (!display) return std::nullopt;
    const char* resources = XResourceManagerString(display.get());
    return resources != nullptr ? xft_dpi_of(resources) : std::nullopt;
}

}  // namespace host
