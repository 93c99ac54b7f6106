#include "host/session.h"
#include "host/messages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/host_to_dos.h"
#include "host/program_data.h"

namespace host {

namespace {

constexpr int kScreenRows = 24;  // row 25 is the function-key line

// A larger file is no definition file: it is read as it is.
constexpr std::size_t kMostTextBytes = 1 << 20;

std::string type_of(mode_t mode) {
    if (S_ISFIFO(mode)) return _("a FIFO");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return _("a device");
    if (S_ISSOCK(mode)) return _("a socket");
    if (S_ISDIR(mode)) return _("a folder");
    return _("no plain file");
}

}  // namespace

// The program's reader of a file: opened without blocking, a plain file only,
// at most kMostTextBytes + 1 bytes of it; UTF-8 text in its Shift-JIS form,
// other text as it is. What the program cannot use as it was meant is named
// on the warnings, once a run for each file and kind.
std::optional<std::string> Session::read_for_program(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        warn(format(_("cannot read {1}: {2}"), {file.string(), reason(errno)}));
        return std::nullopt;
    }
    std::string bytes;
    struct stat st {};
    int failed = ::fstat(fd, &st) != 0 ? errno : 0;
    if (failed == 0 && !S_ISREG(st.st_mode)) {
        ::close(fd);
        warn(format(_("{1} is {2}, not a definition file: ignored"), {file.string(), type_of(st.st_mode)}));
        return std::string();  // nothing, rather than a read that could wait for ever
    }
    // In one read where the file is as long as it said; a file that grows
    // meanwhile is read on to its end.
    const auto said = static_cast<std::size_t>(std::max<off_t>(st.st_size, 0));
    char buf[64 * 1024];
    while (failed == 0 && bytes.size() <= kMostTextBytes) {
        const ssize_t n = ::read(fd, buf, std::min(sizeof buf, kMostTextBytes + 1 - bytes.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failed = errno;
        if (n <= 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
        if (static_cast<std::size_t>(n) < sizeof buf && bytes.size() == said) break;
    }
    ::close(fd);
    if (failed != 0) {
        warn(format(_("cannot read {1}: {2}"), {file.string(), reason(failed)}));
        return std::nullopt;
    }

    std::string text = std::move(bytes);
    if (text.size() <= kMostTextBytes) {
        DosText dos = dos_text(text);
        if (!dos.missing.empty()) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(dos.missing_code));
            warn(format(_("{1}, line {2}: the character {3} ({4}) has no Shift-JIS form; the file is read as it is"),
                        {file.string(), std::to_string(dos.bad_line), dos.missing, code}));
        } else if (dos.bad_line != 0) {
            warn(format(_("{1}, line {2}: neither Shift-JIS nor UTF-8 text; read as it is"),
                        {file.string(), std::to_string(dos.bad_line)}));
        }
        if (dos.sjis) text = std::move(*dos.sjis);
    }
    if (const unsigned limit = program::definition_file_limit(); text.size() > limit) {
        warn(format(_("{1} is longer than {2} bytes, the most of a definition file that is read: the rest is not read"),
                    {file.string(), std::to_string(limit)}));
    }
    return text;
}

Session::Session() : Session(standard_error_) {}

Session::Session(TextOut& warnings) : machine_(std::make_unique<pc98::Machine>()), warnings_(warnings) {
    pc98::Dos& dos = machine_->dos();
    dos.set_file_reader([this](const std::filesystem::path& file) { return read_for_program(file); });
    dos.set_passed_over([this](const std::filesystem::path& file) {
        struct stat st {};
        const std::string kind = ::stat(file.c_str(), &st) == 0 ? type_of(st.st_mode) : _("no plain file");
        warn(format(_("{1} is {2}, not a definition file: ignored"), {file.string(), kind}));
    });
}

void Session::warn(const std::string& what) {
    if (warned_.insert(what).second) warnings_ << "zqcalc: " << what << "\n";
}

Session::~Session() = default;  // the machine lets go of the accessor itself

void Session::prepare(const std::filesystem::path& drive_a, const std::vector<std::string>& environment,
                      const std::filesystem::path& user_folder) {
    pc98::Dos& dos = machine_->dos();
    dos.map_drive('A', drive_a, user_folder);
    dos.map_drive('C', "/");
    dos.start_program(kProgramPath, environment);
    show_function_key_line();
}

void Session::show_function_key_line() {
    // As COMMAND.COM leaves it: the labels on the bottom row. The sequence is
    // written the way a program would, through DOS string output.
    static constexpr char kShow[] = "\x1b[>1l$";
    pc98::Machine& m = *machine_;
    const std::uint16_t seg = m.dos().data_segment();
    for (std::uint16_t i = 0; i < sizeof kShow - 1; ++i) m.write8(seg, i, static_cast<std::uint8_t>(kShow[i]));
    pc98::Regs r;
    r.ax = 0x0900;
    r.ds = seg;
    r.dx = 0;
    m.intr(0x21, r);
    for (std::uint16_t i = 0; i < sizeof kShow - 1; ++i) m.write8(seg, i, 0);
}

void Session::put_screen_text(const std::vector<std::string>& lines) {
    pc98::set_machine(machine_.get());
    program::reset_device();
    int row = 1;
    for (const auto& line : lines) {
        if (row > kScreenRows) break;
        program::print_text(1, row, line.c_str());
        ++row;
    }
}

int Session::run_program(const std::vector<std::string>& args) {
    pc98::set_machine(machine_.get());

    // argv as the C runtime builds it: the program's path, the arguments, a null.
    std::vector<std::string> storage;
    storage.emplace_back(kProgramPath);
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);
    return program::run_main(argv);
}

}  // namespace host
