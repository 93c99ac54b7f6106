// Files: DOS paths resolved through the drive mapping (a drive letter, or the
// current drive A:, then each component matched exactly and, failing that,
// case-insensitively: a small directory's names read once, or in a big one
// the name's other spellings tried in name order; a file of the drive's folder
// seen over it first), opened for reading and read into machine memory, as
// the file's bytes or as the host's reader gives them.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string_view>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pc98/dos_internal.h"
#include "pc98/machine.h"

namespace pc98 {

namespace fs = std::filesystem;

namespace {

// Letters are compared as the C locale has them: A-Z and a-z alike.
char fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return fold(x) == fold(y); });
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Whether a directory entry of that host path exists (a dangling link too).
bool present(const std::string& host_path) {
    struct stat st;
    return ::lstat(host_path.c_str(), &st) == 0;
}

// A directory of at most this many bytes (a block or two of entries) is
// listed when a name is not in it as spelt; a bigger one has the name's other
// spellings asked for one by one: asking for a name that is not there costs
// about as much as reading a few dozen entries of a listing, and a directory
// on PATH holds thousands.
constexpr off_t kListedDirectoryBytes = 8192;
// A name with more spellings than this has any directory listed.
constexpr unsigned kMostSpellings = 64;

// The names of a directory, as it gives them; nullopt when it cannot be read.
// Natively read straight into a buffer on the stack: the C library's
// directory stream would allocate 32 KB for it and ask for its status first.
std::optional<std::vector<std::string>> list_names(const std::string& dir) {
#ifdef __EMSCRIPTEN__
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return std::nullopt;
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view n(e->d_name);
        if (n != "." && n != "..") names.emplace_back(n);
    }
    ::closedir(d);
    return names;
#else
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::vector<std::string> names;
    alignas(dirent64) char buffer[8192];
    for (;;) {
        const ssize_t got = ::getdents64(fd, buffer, sizeof buffer);
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        names.reserve(names.size() + static_cast<std::size_t>(got) / 24);  // an entry of a short name
        for (ssize_t at = 0; at < got;) {
            const auto* e = reinterpret_cast<const dirent64*>(buffer + at);
            const std::string_view n(e->d_name);
            if (n != "." && n != "..") names.emplace_back(n);
            at += e->d_reclen;
        }
    }
    ::close(fd);
    return names;
#endif
}

bool same_time(const struct timespec& a, const struct timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

// The entry named `name` of the directory `base` (its path with a trailing
// separator): the exact name when it exists (already asked for when
// `asked_as_spelt`), else the first (in name order) that differs only in
// case; empty when none. What a directory was found to hold is kept for the
// run, as long as the directory is not changed.
std::string DosFiles::find_entry(const std::string& base, const struct stat& dir_stat, const std::string& name,
                                 bool asked_as_spelt) const {
    std::string path = base + name;
    if (!asked_as_spelt && present(path)) return path;

    DirectoryNames& seen = seen_[{dir_stat.st_dev, dir_stat.st_ino}];
    if (!same_time(seen.changed, dir_stat.st_mtim)) seen = DirectoryNames{dir_stat.st_mtim, {}, false, {}};
    std::vector<std::size_t> letters;  // where a capital and a small letter differ
    std::string capitals, smalls;      // their two spellings
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        const auto up = static_cast<char>(std::toupper(c)), low = static_cast<char>(std::tolower(c));
        if (up == low) continue;
        letters.push_back(i);
        capitals.push_back(up);
        smalls.push_back(low);
    }
    const bool few = letters.size() < 32 && (1u << letters.size()) <= kMostSpellings;
    if (!seen.listed && (!few || dir_stat.st_size <= kListedDirectoryBytes)) {
        if (auto names = list_names(base)) {
            seen.names = std::move(*names);
            seen.listed = true;
        }
    }
    if (seen.listed) {
        const std::string* first = nullptr;
        for (const std::string& n : seen.names)
            if (same_ignoring_case(n, name) && (first == nullptr || n < *first)) first = &n;
        return first == nullptr ? std::string() : base + *first;
    }
    if (!few) return {};  // an unreadable directory: only the exact name is found
    const std::string key = upper(name);
    if (seen.absent.count(key) != 0) return {};

    // Every spelling in name order: capitals sort before small letters, so
    // counting up with the first letter as the highest bit, 0 for a capital,
    // visits them from the least; the first found is the one.
    const unsigned spellings = 1u << letters.size();
    for (unsigned n = 0; n < spellings; ++n) {
        for (std::size_t k = 0; k < letters.size(); ++k) {
            const bool small = (n >> (letters.size() - 1 - k)) & 1u;
            path[base.size() + letters[k]] = small ? smalls[k] : capitals[k];
        }
        if (path.compare(base.size(), std::string::npos, name) != 0 && present(path)) return path;
    }
    seen.absent.insert(key);
    return {};
}

void OpenFile::read(std::size_t count, std::vector<std::uint8_t>& data) {
    if (!file_) {
        // Only what there is: a program asks for more than a file holds
        // (a definition file is read as up to 32 KB), and zeros written for
        // the rest would map pages in for nothing.
        const std::size_t got = std::min(count, bytes_.size() - at_);
        data.assign(bytes_.data() + at_, bytes_.data() + at_ + got);
        at_ += got;
        return;
    }
    data.resize(count);
    const std::size_t got = std::fread(data.data(), 1, count, file_.get());
    std::clearerr(file_.get());  // the end of the file is no error: the next read simply gets 0 bytes
    data.resize(got);
}

void DosFiles::reset() {
    for (auto& f : open_) f.reset();
    seen_.clear();
}

void DosFiles::map_drive(char letter, fs::path root, fs::path over) {
    drives_[static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))] = Drive{std::move(root), std::move(over)};
    seen_.clear();
}

DosFiles::Resolved DosFiles::resolve(const std::string& dos_path) const {
    std::string rest = dos_path;
    char drive = 'A';
    if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
        drive = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])));
        rest.erase(0, 2);
    }
    const auto root = drives_.find(drive);
    if (root == drives_.end()) return Resolved{{}, dos_error::kPathNotFound};

    std::vector<std::string> parts;
    std::string part;
    for (char c : rest + '\\') {
        if (c == '\\' || c == '/') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part.push_back(c);
        }
    }

    const Drive& d = root->second;
    if (!d.over.empty()) {
        Resolved res = resolve_in(d.over, parts);
        std::error_code ec;
        if (res.error == 0) {
            if (res.regular) return res;
            const fs::file_type type = fs::status(res.path, ec).type();
            if (type == fs::file_type::regular) return res;
            const bool special = type == fs::file_type::fifo || type == fs::file_type::character ||
                                 type == fs::file_type::block || type == fs::file_type::socket;
            if (special && passed_over_) passed_over_(res.path);
        }
    }
    return resolve_in(d.root, parts);
}

DosFiles::Resolved DosFiles::resolve_in(const fs::path& root, const std::vector<std::string>& parts) const {
    if (parts.empty()) return Resolved{root, 0};
    const auto with_separator = [](std::string dir) {
        if (!dir.empty() && dir.back() != '/') dir += '/';
        return dir;
    };
    struct stat dir {};
    // Where every directory on the way exists as spelt, as it mostly does,
    // one stat of the whole path finds the entry as spelt, and one of its
    // folder all the directories: each component would have matched
    // exactly, and the walk below gives the same.
    const bool plain = std::none_of(parts.begin(), parts.end(), [](const std::string& p) { return p == "." || p == ".."; });
    if (plain) {
        std::string folder = root.native();
        for (std::size_t i = 0; i + 1 < parts.size(); ++i) folder = with_separator(std::move(folder)) + parts[i];
        folder = with_separator(std::move(folder));
        std::string path = folder + parts.back();
        struct stat entry {};
        if (::lstat(path.c_str(), &entry) == 0) return Resolved{fs::path(std::move(path)), 0, S_ISREG(entry.st_mode)};
        if (::stat(folder.c_str(), &dir) == 0 && S_ISDIR(dir.st_mode)) {
            std::string found = find_entry(folder, dir, parts.back(), true);
            if (found.empty()) return Resolved{{}, dos_error::kFileNotFound};
            return Resolved{fs::path(std::move(found)), 0};
        }
        if (parts.size() == 1) return Resolved{{}, dos_error::kPathNotFound};  // the root itself, as the walk finds
    }
    std::vector<std::string> trail{root.native()};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        if (parts[i] == ".") continue;
        if (parts[i] == "..") {
            if (trail.size() == 1) return Resolved{{}, dos_error::kPathNotFound};
            trail.pop_back();
            continue;
        }
        if (::stat(trail.back().c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode)) return Resolved{{}, dos_error::kPathNotFound};
        std::string next = find_entry(with_separator(trail.back()), dir, parts[i], false);
        if (next.empty()) return Resolved{{}, last ? dos_error::kFileNotFound : dos_error::kPathNotFound};
        trail.push_back(std::move(next));
    }
    return Resolved{fs::path(trail.back()), 0};
}

std::uint16_t DosFiles::open(const std::string& dos_path, std::uint8_t mode, std::uint16_t& handle) {
    switch (mode & 7) {
    case 0: break;
    case 1: case 2: return dos_error::kAccessDenied;  // nothing here is ever written
    default: return dos_error::kInvalidAccess;
    }
    const Resolved res = resolve(dos_path);
    if (res.error != 0) return res.error;
    std::error_code ec;
    // Only plain files open: a directory, and a pipe or device that could
    // block the program, are refused.
    if (!res.regular && !fs::is_regular_file(res.path, ec)) return dos_error::kAccessDenied;

    const auto slot = std::find_if(open_.begin() + kFirstHandle, open_.end(), [](const auto& f) { return !f; });
    if (slot == open_.end()) return dos_error::kTooManyOpenFiles;
    std::unique_ptr<OpenFile> file;
    if (reader_) {
        if (auto bytes = reader_(res.path)) file = std::make_unique<OpenFile>(std::move(*bytes));
    }
    if (!file) {
        std::FILE* own = std::fopen(res.path.c_str(), "rb");
        if (own == nullptr) return dos_error::kAccessDenied;
        file = std::make_unique<OpenFile>(own);
    }
    *slot = std::move(file);
    handle = static_cast<std::uint16_t>(slot - open_.begin());
    return 0;
}

std::uint16_t DosFiles::read(std::uint16_t handle, std::uint16_t count, std::vector<std::uint8_t>& data) {
    if (handle >= kHandles || !open_[handle]) return dos_error::kInvalidHandle;
    open_[handle]->read(count, data);
    return 0;
}

std::uint16_t DosFiles::close(std::uint16_t handle) {
    if (handle >= kHandles || !open_[handle]) return dos_error::kInvalidHandle;
    open_[handle].reset();
    return 0;
}

// ---- int 21h 3Dh, 3Eh, 3Fh

bool Dos::file_call(Regs& r) {
    DosFiles& files = s_->files;
    std::uint16_t err = 0;
    switch (r.ah()) {
    case 0x3D: {  // open DS:DX with access mode AL -> AX handle
        std::uint16_t handle = 0;
        err = files.open(read_asciiz(m_, r.ds, r.dx), r.al(), handle);
        if (err == 0) r.ax = handle;
        break;
    }
    case 0x3F: {  // read CX bytes from handle BX to DS:DX -> AX bytes read
        std::vector<std::uint8_t> data;
        err = files.read(r.bx, r.cx, data);
        if (err == 0) {
            m_.copy_to(r.ds, r.dx, data.data(), static_cast<std::uint32_t>(data.size()));
            r.ax = static_cast<std::uint16_t>(data.size());
        }
        break;
    }
    case 0x3E:  // close handle BX
        err = files.close(r.bx);
        break;
    default:
        return false;
    }
    r.set_carry(err != 0);
    if (err != 0) r.ax = err;
    return true;
}

}  // namespace pc98
