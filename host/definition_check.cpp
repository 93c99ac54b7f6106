/*
 * Checks a definition file by letting the program itself read it, then tells what each formula key
 * came to mean and what in the file looks like a mistake. check_definition_file() copies the file
 * into a folder of its own and makes a headless run on it. The run leaves the program's keys set,
 * and definition_report() reads them from there, so the run must come first. The report also
 * searches the file's own lines, to tie a warning to a line number. The exit status tells whether
 * there were warnings.
 */
#include "host/definition_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>
#include <vector>

#include "host/headless.h"
#include "host/host_to_dos.h"
#include "host/iconv_codec.h"
#include "host/key_help.h"
#include "host/messages.h"
#include "host/pointer_and_clipboard.h"
#include "host/program_data.h"
#include "host/program_files.h"
#include "host/run.h"

namespace host {

namespace {

constexpr std::string_view kPrefix = "zqcalc_";
constexpr std::size_t kValueBytes = 80;      // the most of a value the frame hands over
constexpr std::size_t kLabelBytes = 4;       // a formula key's label; the next byte separates
constexpr std::size_t kMostFileBytes = 4 << 20;

// The views point into `text`, which must outlive them. Empty lines are kept so that index + 1 is
// the line number, but a newline at the end adds no line: "a\r\n\nb\n" gives a, an empty line and
// b.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// The line the frame takes for `key`: the first that begins with it after
// blanks and TABs; what follows the key, and its number from 1.
struct Found {
    std::string_view rest;
    std::size_t line = 0;
};
std::optional<Found> line_of(const std::vector<std::string_view>& lines, std::string_view key) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t at = lines[i].find_first_not_of(" \t");
        if (at != std::string_view::npos && lines[i].substr(at).starts_with(key))
            return Found{lines[i].substr(at + key.size()), i + 1};
    }
    return std::nullopt;
}

// An ordinary value: blanks and TABs at its start skipped, up to a ";",
// TABs removed, at most 80 bytes.
std::string ordinary_value(std::string_view rest) {
    const std::size_t at = rest.find_first_not_of(" \t");
    rest = at == std::string_view::npos ? std::string_view() : rest.substr(at);
    rest = rest.substr(0, rest.find(';'));
    std::string value;
    for (const char c : rest)
        if (c != '\t') value += c;
    // The 80 bytes are counted after the TABs are gone. A rest of blank, VAT, blank, TAB, x*2;note
    // becomes "VAT x*2".
    if (value.size() > kValueBytes) value.resize(kValueBytes);
    return value;
}

bool is_lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// True when the last byte of Shift-JIS `text` begins a character it cuts.
bool ends_in_a_lead_byte(std::string_view text) {
    // Walks from the start, since a second byte can have a lead byte's value: 82h 82h is one whole
    // character and ends at 2, while 82h A0h 82h steps to 4, past its size of 3.
    std::size_t at = 0;
    while (at < text.size()) at += is_lead(static_cast<unsigned char>(text[at])) ? 2 : 1;
    return at > text.size();
}

std::string utf8_of(std::string_view sjis) {
    static const IconvCodec codec("UTF-8", "CP932");
    if (auto text = codec.convert(sjis)) return *text;
    // A label cut at 4 bytes may end in half a character and fail to convert; then every byte from
    // 80h up shows as ?, and the ASCII stays readable.
    std::string ascii;
    for (const char c : sjis) ascii += (static_cast<unsigned char>(c) < 0x80) ? c : '?';
    return ascii;
}

std::string in_quotes(std::string_view sjis) { return "\u201c" + utf8_of(sjis) + "\u201d"; }

bool is_shared_file(std::string_view name) {
    if (name.size() != 6) return false;
    std::string lower;
    for (const char c : name) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower == "zq.def";
}

const char* fault_of_order(int order) {
    switch (order) {
    case 1: return N_("it holds a character that is no part of a formula, so the key does nothing");
    case 2: return N_("it is not a whole formula (a syntax error)");
    case 3: return N_("something follows a whole formula, and is ignored");
    default: return nullptr;
    }
}

std::optional<std::string> read_whole(const std::filesystem::path& file, std::string& why) {
    // O_NONBLOCK keeps the open from waiting on a FIFO with no writer. The kind of file is checked
    // on the open descriptor, so what was checked is what gets read.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        why = reason(errno);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = _("not a regular file");
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    char buf[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) why = reason(errno);
        if (n <= 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
        // Bounds the memory used: reading stops with the first block that takes the total past 4
        // MiB (4194304 bytes).
        if (bytes.size() > kMostFileBytes) {
            why = _("far longer than a definition file");
            break;
        }
    }
    ::close(fd);
    // A reason in `why` is what marks failure, so callers pass it in empty; an empty file is a
    // success with no bytes.
    if (!why.empty()) return std::nullopt;
    return bytes;
}

}  // namespace

std::string formula_fault(std::string_view program) {
    // An empty program, or one that begins with $, ~ or %, is not put to formula_order() and gives
    // no fault.
    if (program.empty() || program[0] == '$' || program[0] == '~' || program[0] == '%') return {};
    const std::string src(program);
    char order[256];
    const char* fault = fault_of_order(program::formula_order(src.c_str(), order, sizeof order));
    return fault != nullptr ? tr(fault) : std::string();
}

// Formulas, labels and help come from the program's state, not from `bytes`, so they fit only
// after a run that read the same file. `shipped` may be empty; then no key is told as lost.
DefinitionReport definition_report(std::string_view name, std::string_view bytes, std::string_view shipped) {
    DefinitionReport report;
    std::vector<std::string> warnings;
    const bool shared = is_shared_file(name);

    const DosText dos = dos_text(bytes);
    const std::string sjis = dos.sjis ? *dos.sjis : std::string(bytes);
    if (!dos.missing.empty()) {
        warnings.push_back(format(_("line {1}: the character {2} has no Shift-JIS form; the line is read as it is"),
                                  {std::to_string(dos.bad_line), dos.missing}));
    } else if (dos.bad_line != 0) {
        warnings.push_back(format(_("line {1}: neither Shift-JIS nor UTF-8 text; the file is read byte for byte"),
                                  {std::to_string(dos.bad_line)}));
    }
    if (sjis.size() > program::definition_file_limit()) {
        warnings.push_back(format(_("the file is longer than {1} bytes: the calculator reads only that much of it"),
                                  {std::to_string(program::definition_file_limit())}));
    }
    // Cut at the same limit as in the warning above, so a line past it counts as absent. The views
    // point into sjis.
    const auto lines = lines_of(std::string_view(sjis).substr(0, program::definition_file_limit()));
    const auto shipped_lines = lines_of(shipped);

    report.text += format(shared ? _("{1}, read as ZQ.def, the shared file (read before the shipped zqcalc.def):")
                                 : _("{1}, read as zqcalc.def, in place of the shipped one:"),
                          {std::string(name)}) + "\n\n";
    report.text += std::string(_("Formula keys")) + "\n";
    std::vector<std::string> blank;
    for (int slot = 0; slot < program::kFormulaKeys; ++slot) {
        const std::string fkey = "F" + std::to_string(slot + 1);
        const std::string key = std::string(kPrefix) + fkey;
        const CalculatorKeyHelp help = button_help(program::kFixedButtons + slot);
        const std::string program_text(program::formula_program(slot));
        std::string line = "  " + fkey + (slot < 9 ? "   " : "  ");
        if (program::formula_label(slot).empty() && program_text.empty()) {
            line += _("(blank: no label, does nothing)");
            // The shared file replaces nothing, so only a file that stands in for zqcalc.def can
            // lose a key the shipped one has.
            if (!shared && line_of(shipped_lines, key)) blank.push_back(fkey);
        } else {
            line += help.label + "  " + help.formula + "\n        " + help.action;
            if (!help.reading.empty()) line += ": " + help.reading;
            if (!help.example.empty()) line += "\n        " + format(_("example: {1}"), {help.example});
        }
        report.text += line + "\n";

        const auto found = line_of(lines, key);
        if (!found) continue;
        // zqcalc_F1 found in a line of zqcalc_F10 leaves a rest that begins with 0. The label and
        // formula checks below are skipped then, as the line is not F1's own.
        if (slot == 0 && found->rest.starts_with("0")) {
            warnings.push_back(format(_("F1 is read from line {1}, the line of F10: a key is matched as the beginning "
                                        "of a line, so put the line of F1 before that of F10"),
                                      {std::to_string(found->line)}));
            continue;
        }
        const std::string value = ordinary_value(found->rest);
        // The byte after the label separates and is dropped whatever it is: "TOTAL a+b" shows
        // TOTA, loses the L and runs " a+b". A value of four bytes or fewer is all label.
        if (value.size() > kLabelBytes && value[kLabelBytes] != ' ') {
            warnings.push_back(format(_("{1} (line {2}): the label is longer than 4 bytes (a full-width character "
                                        "takes 2): the calculator shows {3} and runs {4}"),
                                      {fkey, std::to_string(found->line), in_quotes(value.substr(0, kLabelBytes)),
                                       in_quotes(value.size() > kLabelBytes + 1 ? value.substr(kLabelBytes + 1) : "")}));
        } else if (value.size() >= kLabelBytes && ends_in_a_lead_byte(value.substr(0, kLabelBytes))) {
            warnings.push_back(format(_("{1} (line {2}): the label ends in half a full-width character"),
                                      {fkey, std::to_string(found->line)}));
        }
        if (const std::string fault = formula_fault(program_text); !fault.empty()) {
            warnings.push_back(format(_("{1} (line {2}): the formula {3} cannot be read: {4}"),
                                      {fkey, std::to_string(found->line), in_quotes(program_text), fault}));
        }
    }
    if (!blank.empty()) {
        std::string keys;
        for (const auto& k : blank) keys += (keys.empty() ? "" : ", ") + k;
        warnings.push_back(format(_("{1} blank: this file takes the place of the shipped zqcalc.def, whose lines for "
                                    "them are not read; copy the shipped file's lines you want to keep"),
                                  {keys}));
    }

    std::string bound;
    for (int i = 0; i < program::kFixedButtons; ++i) {
        const std::string label = button_label(i);
        // A fixed key is listed when a line of the file begins with the prefix and its label. A
        // button without a label would match every zqcalc_ line, so it is skipped.
        if (label.empty() || !line_of(lines, std::string(kPrefix) + label)) continue;
        const CalculatorKeyHelp help = button_help(i);
        bound += "  " + help.label + "  " + (help.keyboard.empty() ? std::string(_("(no key presses it)")) : help.keyboard) + "\n";
    }
    if (!bound.empty()) report.text += "\n" + std::string(_("Keys the file binds")) + "\n" + bound;

    report.text += "\n";
    if (warnings.empty()) {
        report.text += std::string(_("No warnings.")) + "\n";
    } else {
        report.text += std::string(_("Warnings")) + "\n";
        for (const auto& w : warnings) report.text += "  ! " + w + "\n";
    }
    report.warnings = static_cast<int>(warnings.size());
    return report;
}

int check_definition_file(const std::filesystem::path& file, TextOut& out, TextOut& err) {
    std::string why;
    const auto bytes = read_whole(file, why);
    if (!bytes) {
        err << "zqcalc: " << format(_("cannot read {1}: {2}"), {file.string(), why}) << "\n";
        return code_of(ExitStatus::Usage);
    }
    // The program reads it once, from a folder of its own as the user's folder.
    std::error_code ec;
    // mkdtemp() writes the name it chose over the X's, so `folder` has to be a string that can be
    // changed.
    std::string folder = (std::filesystem::temp_directory_path(ec) / "zqcalc-check-XXXXXX").string();
    if (ec || ::mkdtemp(folder.data()) == nullptr) {
        err << "zqcalc: " << format(_("cannot make a folder to check {1} in: {2}"), {file.string(), reason(errno)}) << "\n";
        return code_of(ExitStatus::Usage);
    }
    const std::string name = file.filename().string();
    // The file may have any name; the copy gets one that tells the program how to take it. A
    // mine.def is checked as zqcalc.def, ZQ.DEF as the shared file.
    const std::filesystem::path copy = std::filesystem::path(folder) / (is_shared_file(name) ? "ZQ.def" : "zqcalc.def");
    {
        std::FILE* f = std::fopen(copy.c_str(), "wb");
        // An empty file writes 0 of 0 bytes and passes. Closing before run() hands over the
        // buffered bytes, so that the program can read them.
        const bool ok = f != nullptr && std::fwrite(bytes->data(), 1, bytes->size(), f) == bytes->size();
        if (f != nullptr) std::fclose(f);
        if (!ok) {
            std::filesystem::remove_all(folder, ec);
            err << "zqcalc: " << format(_("cannot make a folder to check {1} in: {2}"), {file.string(), reason(errno)}) << "\n";
            return code_of(ExitStatus::Usage);
        }
    }
    Options options;
    options.headless = true;
    options.keys = "";
    StringOut run_out, run_err;
    run(options, RunPlace{data_directory(), {}, folder}, make_headless_frontend, run_out, run_err);
    std::filesystem::remove_all(folder, ec);

    std::string shipped_why;
    const std::string shipped = read_whole(data_directory() / "zqcalc.def", shipped_why).value_or("");
    const DefinitionReport report = definition_report(name, *bytes, shipped);
    out << report.text;
    out.flush();
    // 1 tells a script that there are warnings; a file that could not be read or copied has
    // returned the usage status before this.
    return report.warnings == 0 ? 0 : 1;
}

}  // namespace host
