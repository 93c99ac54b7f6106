#include "host/run_inputs.h"
#include "host/messages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>

#include "host/host_to_dos.h"

namespace host {

namespace {

// An open descriptor, closed when it goes (standard input stays open).
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ > STDIN_FILENO) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// The whole of a file of at most `limit` bytes ("-": standard input); false,
// after "cannot read FILE: reason" on `err`, when it cannot be read or is longer. Read at most
// one byte past the limit, so that a file without end (/dev/zero, a pipe that
// never closes its output soon enough) is refused as soon as it passes it.
bool read_file(const std::string& name, std::size_t limit, const char* limit_text, TextOut& err,
               std::string& text) {
    const auto refuse = [&](const std::string& why) {
        err << "zqcalc: " << format(_("cannot read {1}: {2}"), {name, why}) << "\n";
        return false;
    };
    const Descriptor fd(name == "-" ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return refuse(reason(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) == 0 && S_ISDIR(st.st_mode)) return refuse(reason(EISDIR));
    text.clear();
    char buf[64 * 1024];
    for (;;) {
        const std::size_t want = std::min(sizeof buf, limit + 1 - text.size());
        const ssize_t n = ::read(fd.get(), buf, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return refuse(reason(errno));
        if (n == 0) break;
        text.append(buf, static_cast<std::size_t>(n));
        if (text.size() > limit) return refuse(format(_("longer than {1}"), {tr(limit_text)}));
    }
    return true;
}

// A file as the system knows it, by device and inode, whatever its name: of
// a name not made yet, its folder's and the name. None for a character
// device (/dev/null, a terminal), which any number of writers may share.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;
    bool operator==(const FileId&) const = default;
};

std::optional<FileId> file_id(const std::string& name, int standard_fd) {
    struct stat st {};
    std::string rest;
    if (name == "-") {
        if (::fstat(standard_fd, &st) != 0) return std::nullopt;
    } else if (::stat(name.c_str(), &st) != 0) {
        const std::filesystem::path p(name);
        const std::filesystem::path dir = p.has_parent_path() ? p.parent_path() : ".";
        if (::stat(dir.c_str(), &st) != 0) return std::nullopt;
        rest = p.filename().string();
    }
    if (S_ISCHR(st.st_mode)) return std::nullopt;
    return FileId{st.st_dev, st.st_ino, rest};
}

// False, after a message, when an output names a file the run also reads
// or writes otherwise: the tape or the screenshot would overwrite an input
// before it is read, or the two outputs each other.
bool distinct_files(const Options& options, TextOut& err) {
    struct Named {
        const char* option;
        const std::optional<std::string>& name;
        int standard_fd;
    };
    const Named outputs[] = {{"--tape", options.tape, STDOUT_FILENO}, {"--screenshot", options.screenshot, -1}};
    const Named others[] = {{"--keys-file", options.keys_file, STDIN_FILENO},
                            {"--screen", options.screen, -1},
                            {"--screenshot", options.screenshot, -1}};
    for (const Named& out : outputs) {
        if (!out.name) continue;
        const std::optional<FileId> id = file_id(*out.name, out.standard_fd);
        if (!id) continue;
        for (const Named& other : others) {
            if (!other.name || &other.name == &out.name) continue;
            if (file_id(*other.name, other.standard_fd) != id) continue;
            err << "zqcalc: "
                << (*other.name != *out.name
                        ? format(_("{1} and {2} name the same file ({3} and {4})"),
                                 {out.option, other.option, *out.name, *other.name})
                        : format(_("{1} and {2} name the same file ({3})"), {out.option, other.option, *out.name}))
                << "\n";
            return false;
        }
    }
    return true;
}

// Text files as some editors write them: a leading UTF-8 byte-order mark
// goes.
void drop_byte_order_mark(std::string& text) {
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
}

}  // namespace

bool load_run_inputs(const Options& options, TextOut& err, RunInputs& inputs) {
    if (!distinct_files(options, err)) return false;
    try {
        if (options.keys) {
            inputs.script = queue_key_script(*options.keys);
        } else if (options.keys_file) {
            std::string text;
            if (!read_file(*options.keys_file, kKeyScriptLimit, N_("16 MB, the limit of a key script"), err, text))
                return false;
            drop_byte_order_mark(text);
            inputs.script = queue_key_script(text, true);
        }
    } catch (const ScriptError& e) {
        err << "zqcalc: " << e.what() << "\n";
        return false;
    }

    if (options.screen) {
        std::string text;
        if (!read_file(*options.screen, kScreenTextLimit, N_("1 MB, the limit of a screen text"), err, text))
            return false;
        drop_byte_order_mark(text);
        try {
            inputs.screen = screen_lines(text);
        } catch (const ScreenTextError& e) {
            err << "zqcalc: " << *options.screen << ", " << e.what() << "\n";
            return false;
        }
    }
    return true;
}

}  // namespace host
