// Files: DOS paths resolved through the drive mapping (a drive letter, or the
// current drive A:, then each component matched exactly and, failing that,
// case-insensitively: its other spellings tried in name order, or for a name
// of many letters the directory's entries read; a file of the drive's folder
// seen over it first), opened for reading and read into machine memory, as
// the file's bytes or as the host's reader gives them.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <system_error>

#include <sys/stat.h>

#include "pc98/dos_internal.h"
#include "pc98/machine.h"

namespace pc98 {

namespace fs = std::filesystem;

namespace {

bool same_ignoring_case(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// Whether a directory entry of that host path exists (a dangling link too).
// lstat itself: of the many spellings a lookup may try, each would otherwise
// be parsed into a path first, two thirds of a one-shot run's file lookups.
bool present(const std::string& host_path) {
    struct stat st;
    return ::lstat(host_path.c_str(), &st) == 0;
}

// Up to this many spellings of a name are tried one by one; a name with more
// letters than that has the directory listed instead. Asking for a name that
// is not there costs about as much as reading a few dozen entries of a
// listing, and a directory on PATH holds thousands.
constexpr unsigned kMostSpellings = 64;

// The entry of `dir` named `name`: the exact name when it exists, else the
// first (in name order) that differs only in case; empty when none.
fs::path find_entry(const fs::path& dir, const std::string& name) {
    const std::string base = (dir / "").native();  // with its separator, as dir / name joins them
    if (present(base + name)) return dir / name;

    std::vector<std::size_t> letters;  // where a capital and a small letter differ
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (std::toupper(c) != std::tolower(c)) letters.push_back(i);
    }
    if (letters.size() < 32 && (1u << letters.size()) <= kMostSpellings) {
        // Every spelling in name order: capitals sort before small letters,
        // so counting up with the first letter as the highest bit, 0 for a
        // capital, visits them from the least; the first found is the one.
        const unsigned spellings = 1u << letters.size();
        std::string spelling = name;
        for (unsigned n = 0; n < spellings; ++n) {
            for (std::size_t k = 0; k < letters.size(); ++k) {
                const auto c = static_cast<unsigned char>(name[letters[k]]);
                const bool small = (n >> (letters.size() - 1 - k)) & 1u;
                spelling[letters[k]] = static_cast<char>(small ? std::tolower(c) : std::toupper(c));
            }
            if (spelling != name && present(base + spelling)) return dir / spelling;
        }
        return {};
    }

    std::error_code ec;
    std::vector<std::string> matches;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (same_ignoring_case(entry, name)) matches.push_back(std::move(entry));
    }
    if (matches.empty()) return {};
    return dir / *std::min_element(matches.begin(), matches.end());
}

}  // namespace

void OpenFile::read(std::size_t count, std::vector<std::uint8_t>& data) {
    data.resize(count);
    std::size_t got = 0;
    if (file_) {
        got = std::fread(data.data(), 1, count, file_.get());
        std::clearerr(file_.get());  // the end of the file is no error: the next read simply gets 0 bytes
    } else {
        got = std::min(count, bytes_.size() - at_);
        std::copy_n(bytes_.data() + at_, got, data.data());
        at_ += got;
    }
    data.resize(got);
}

void DosFiles::reset() {
    for (auto& f : open_) f.reset();
}

void DosFiles::map_drive(char letter, fs::path root, fs::path over) {
    drives_[static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))] = Drive{std::move(root), std::move(over)};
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
    std::vector<fs::path> trail{root};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        if (parts[i] == ".") continue;
        if (parts[i] == "..") {
            if (trail.size() == 1) return Resolved{{}, dos_error::kPathNotFound};
            trail.pop_back();
            continue;
        }
        std::error_code ec;
        if (!fs::is_directory(trail.back(), ec)) return Resolved{{}, dos_error::kPathNotFound};
        fs::path next = find_entry(trail.back(), parts[i]);
        if (next.empty()) return Resolved{{}, last ? dos_error::kFileNotFound : dos_error::kPathNotFound};
        trail.push_back(std::move(next));
    }
    return Resolved{trail.back(), 0};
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
    if (!fs::is_regular_file(res.path, ec)) return dos_error::kAccessDenied;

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
            for (std::size_t i = 0; i < data.size(); ++i) m_.write8(r.ds, static_cast<std::uint16_t>(r.dx + i), data[i]);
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
