// Replaces a file with new contents whole, for every writer of a file that
// must never be seen in part (the screenshot, the window's kept scales, the
// tape roll rewritten): the bytes go into a temporary file beside the target,
// made for this write only (".NAME.PID.N.tmp"), renamed over it when
// complete. A failed write leaves the old file as it was, and writers of the
// same file at once each put a whole file there. A symbolic link has its
// target replaced (the link stays); the replaced file's mode is kept. The
// temporary files a killed writer left beside the target (its process gone)
// are removed. A target that is no regular file (a FIFO, /dev/stdout) is
// written as it is, once a reader has opened it.
//
// The error policy of every caller: the errno of the step that failed is
// returned, nothing is thrown or printed; the caller says it in its own words
// (an output asked for fails the run, a kept file warns once).
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string_view>

namespace host {

// 0, or the errno of the step that failed. `new_mode`: a new file's mode
// (before the umask).
int replace_file(const std::filesystem::path& file, std::string_view bytes, mode_t new_mode = 0666);

}  // namespace host
