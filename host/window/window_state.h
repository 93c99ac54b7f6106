// What the window keeps from one run to the next, in $XDG_STATE_HOME/zqcalc/
// (~/.local/state/zqcalc/ when XDG_STATE_HOME is unset or not absolute): the
// scale each view was last shown at (the file "window"), the tax rate and
// the memory (the file "values") and the tape roll (host/window/tape_roll.h). A missing or unreadable file is no fault: the
// window then takes its default. These files are read without blocking and
// only when they are regular files: a FIFO or a device put there is ignored
// with one warning line, and only their first bytes are read.
#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/kept_values.h"
#include "host/text_out.h"

namespace host {

// The folder, or empty without XDG_STATE_HOME and HOME.
std::filesystem::path window_state_folder();
// Its file "window".
std::filesystem::path window_state_file();

// The contents of a kept file: at most `limit` bytes (a longer file gives its
// last `limit` bytes when `tail`, else its first). None for a missing or
// unreadable file; none after a warning on `warn` (when given) naming `file`
// for one that is no regular file.
std::optional<std::string> read_kept_file(const std::filesystem::path& file, std::size_t limit, bool tail,
                                          TextOut* warn);

// True when `file` may be written over: it is missing or a regular file.
bool writable_kept_file(const std::filesystem::path& file);

// The tax rate and the memory of the last run (the file "values",
// host/kept_values.h). A damaged file gives none, after a line on `warn`
// naming it and what is wrong; it is written over at the run's end.
inline constexpr std::size_t kValuesFileLimit = 256;
std::filesystem::path kept_values_file();
KeptValues load_kept_values(const std::filesystem::path& file, TextOut* warn = nullptr);
void save_kept_values(const std::filesystem::path& file, const KeptValues& values, TextOut* warn = nullptr);

// The scale each view was last shown at: the full view's as "scale N" (the
// form earlier runs kept), the compact view's as "compact N"; 1-16.
struct KeptScales {
    std::optional<int> full;
    std::optional<int> compact;
    bool operator==(const KeptScales&) const = default;
};

inline constexpr std::size_t kWindowFileLimit = 256;  // a few lines: the rest of a longer file is not read

KeptScales load_window_scales(const std::filesystem::path& file, TextOut* warn = nullptr);
// Written whole or not at all (host/file_replace.h); nothing is written over
// a file that is no regular file. A failure is one line on `warn`.
void save_window_scales(const std::filesystem::path& file, const KeptScales& scales, TextOut* warn = nullptr);

// The scale of each view (the full screen, the compact calculator): the one
// the user chose (--scale, a zoom key, a resize, or a kept one), limited by
// the work area; without a choice, the first run's (first()), at least the
// desktop's own factor, and no more than fits.
class ViewScales {
public:
    static constexpr int kTitleBarAllowance = 48;  // pixels of the usable area left for the window's frame
    static constexpr int kSidesAllowance = 16;     // and of its width, for the frame's sides at a first run

    // `given`: --scale (0: none), for both views as asked, until the user
    // changes one. `desktop_factor` is asked only for a view without a
    // choice, once.
    ViewScales(const KeptScales& kept, int given, std::function<int()> desktop_factor);

    // The scale to show a view of `w` x `h` machine pixels at, on a usable
    // area of `area_w` x `area_h`; the calculator is `calculator_h` high.
    int shown(bool compact, int area_w, int area_h, int w, int h, int calculator_h) const;
    // What --scale asked for the view, until the user changed it.
    std::optional<int> asked(bool compact) const;
    // The user chose `scale` for the view; or, forgotten, its first run's again.
    void choose(bool compact, int scale);
    void forget(bool compact);
    // The desktop's factor known otherwise (an output's scale): at least this.
    void raise_factor(int factor) { factor_ = std::max(this->factor(), factor); }
    // What the next run takes: the choices, never the limits of this screen.
    KeptScales kept() const { return KeptScales{full_, compact_}; }

    // The largest whole scale at which `w` x `h` fits the area (with room for
    // a title bar), at least 1.
    static int fitting(int area_w, int area_h, int w, int h);
    // The largest at which `w` x `h` fits the area with its frame, the
    // calculator's `calculator_h` takes at most 0.71 of the area's height (so
    // that the compact view opens at 2 on 768 lines with a panel of up to 38)
    // and the whole view at most 0.9 of it; at least 1.
    static int first(int area_w, int area_h, int w, int h, int calculator_h);

private:
    int factor() const;

    std::optional<int> full_, compact_;
    std::function<int()> desktop_factor_;
    mutable std::optional<int> factor_;
    bool given_full_ = false, given_compact_ = false;
};

// The desktop's own scale factor: GDK_SCALE when it is a whole number 1-16,
// else the X resource Xft.dpi over 96 (rounded, at least 1), else 1.
int desktop_factor(const char* gdk_scale, std::optional<double> xft_dpi);
// Xft.dpi in an X resource string (the root window's RESOURCE_MANAGER).
std::optional<double> xft_dpi_of(std::string_view resources);
// Xft.dpi of the X server at DISPLAY, when one answers.
std::optional<double> x_server_dpi();
// True when an X server answers at `display`.
bool x_server_answers(const char* display);

}  // namespace host
