// The host as the program sees it: host paths as DOS paths, the host's
// environment as the program's, UTF-8 text as the Shift-JIS lines of the text
// screen, and the text of a file the program reads in its Shift-JIS form.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class ScreenTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A host path as the program sees it: "/etc/zq" is "C:\etc\zq"; a relative
// path is left as it is.
std::string dos_path(std::string_view host_path);

// The host's environment ("NAME=value" entries, in order) as the program's:
// PATH, ZQDEF, ZQ_TMP, TMP, TEMP and COMSPEC get DOS paths, PATH ";" between
// its entries.
std::vector<std::string> dos_environment(const char* const* host_environment);

// UTF-8 text as Shift-JIS lines for rows 1-24, each cut at 80 columns.
// Throws ScreenTextError (naming the line) for text that is not UTF-8 or has
// no Shift-JIS form.
std::vector<std::string> screen_lines(std::string_view utf8);

// A text file (a definition file) as the program reads it. Text that starts
// with a UTF-8 byte-order mark, or is valid UTF-8 with characters beyond
// ASCII, is given in its Shift-JIS form; other Shift-JIS text stays as it
// is, byte for byte; anything else (also UTF-8 with a character Shift-JIS
// lacks) is neither, and stays as it is.
struct DosText {
    std::optional<std::string> sjis;  // the converted text, when it was UTF-8
    int bad_line = 0;                 // when neither: the first line (from 1) that is not readable
    // When the text is UTF-8 but a character has no Shift-JIS form: that
    // character (UTF-8) and its code point; bad_line is its line.
    std::string missing;
    char32_t missing_code = 0;
};
DosText dos_text(std::string_view bytes);

}  // namespace host
