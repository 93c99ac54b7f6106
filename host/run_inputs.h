// What the run sequence reads before the program starts: the key script and
// the --screen text, checked so that a fault is reported (exit status 2)
// before anything runs; and the screenshot written at the snapshot.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/key_script.h"
#include "host/options.h"
#include "host/text_out.h"

namespace pc98 {
class Machine;
}

namespace host {

class Font;

// The longest input files, in bytes: larger ones are refused before the run.
constexpr std::size_t kKeyScriptLimit = 16 * 1024 * 1024;
constexpr std::size_t kScreenTextLimit = 1024 * 1024;

struct RunInputs {
    ScriptQueue script;
    std::vector<std::string> screen;  // Shift-JIS lines for rows 1-24
};

// False, after a message on `err`, when the script or the screen text is bad,
// or when the tape or the screenshot names a file the run reads or the other
// output (by device and inode).
bool load_run_inputs(const Options& options, TextOut& err, RunInputs& inputs);

// The screen as shown, as a PNG; false, after a message, when it cannot be
// written (host/screenshot.cpp, with the PNG writer).
bool write_screenshot(const std::string& file, Font& font, const pc98::Machine& m, TextOut& err);

}  // namespace host
