#include "host/font.h"
#include "host/messages.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "host/chargen_image.h"
#include "host/program_files.h"
#include "host/text_out.h"

namespace host {

namespace {

Glyph box(bool wide) {
    Glyph g;
    const std::uint16_t edge = wide ? 0x7FFE : 0x7E;
    const std::uint16_t sides = wide ? 0x4002 : 0x42;
    g.rows[1] = edge;
    for (int r = 2; r < 14; ++r) g.rows[r] = sides;
    g.rows[14] = edge;
    return g;
}

// The one-byte codes that show nothing (controls but the arrows 1Ch-1Fh, the
// space, 7Fh, A0h, FFh): blank even without the image.
bool blank_single(std::uint8_t code) {
    return (code <= 0x20 && (code < 0x1C || code > 0x1F)) || code == 0x7F || code == 0xA0 || code == 0xFF;
}

bool in_row(unsigned byte) { return byte >= 0x21 && byte <= 0x7E; }

}  // namespace

class Font::Mapping {
public:
    explicit Mapping(const std::filesystem::path& file) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st{};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) {
                addr_ = p;
                size_ = static_cast<std::size_t>(st.st_size);
            }
        }
        ::close(fd);
    }
    ~Mapping() {
        if (addr_ != nullptr) ::munmap(addr_, size_);
    }
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;

    bool mapped() const { return addr_ != nullptr; }
    std::string_view view() const { return {static_cast<const char*>(addr_), size_}; }

private:
    void* addr_ = nullptr;
    std::size_t size_ = 0;
};

Font::Font(std::filesystem::path file, TextOut* messages)
    : file_(file.is_relative() ? data_directory() / file : std::move(file)), messages_(messages) {}
Font::~Font() = default;

void Font::load() {
    if (loaded_) return;
    loaded_ = true;
    mapping_ = std::make_unique<Mapping>(file_);
    const std::string_view data = mapping_->view();
    const char* why = nullptr;
    if (!mapping_->mapped()) {
        why = _("cannot read the character generator image {1}; characters are drawn as empty boxes");
    } else if (data.size() != chargen::kSize || !data.starts_with(chargen::kMagic)) {
        why = _("not a character generator image: {1}; characters are drawn as empty boxes");
    } else {
        image_ = data;
        read_first_part_list();
        return;
    }
    mapping_.reset();
    StdioOut standard_error(stderr);
    TextOut& out = messages_ != nullptr ? *messages_ : standard_error;
    out << "zqcalc: " << format(why, {file_.string()}) << "\n";
}

void Font::read_first_part_list() {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> list(std::fopen((file_.string() + ".first").c_str(), "r"),
                                                               &std::fclose);
    if (!list) return;
    std::string text;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, list.get())) > 0;) text.append(buf, n);
    held_.emplace();
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        const unsigned long jis = std::strtoul(line.c_str(), nullptr, 16);
        const unsigned row = static_cast<unsigned>(jis >> 8), cell = static_cast<unsigned>(jis & 0xFF);
        if (in_row(row) && in_row(cell)) held_->set((row - 0x21) * chargen::kCells + (cell - 0x21));
    }
}

void Font::complete() {
    loaded_ = false;
    mapping_.reset();
    image_ = {};
    held_.reset();
    lacking_ = false;
}

bool Font::available() {
    load();
    return !image_.empty();
}

const Glyph& Font::glyph(std::uint32_t key, std::size_t offset, bool wide, bool blank) {
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    load();
    Glyph g;
    if (image_.empty()) {
        if (!blank) g = box(wide);
    } else {
        const auto* p = reinterpret_cast<const unsigned char*>(image_.data() + offset);
        for (auto& row : g.rows) {
            row = wide ? static_cast<std::uint16_t>(p[0] << 8 | p[1]) : p[0];
            p += wide ? 2 : 1;
        }
    }
    return cache_.emplace(key, g).first->second;
}

const Glyph& Font::single(std::uint8_t code) {
    return glyph(code, chargen::kSingleAt + code * 16u, false, blank_single(code));
}

const Glyph& Font::kanji(std::uint16_t jis) {
    static const Glyph no_glyph = box(true);
    const unsigned row = jis >> 8, cell = jis & 0xFF;
    if (!in_row(row) || !in_row(cell)) return no_glyph;
    const std::size_t index = (row - 0x21) * chargen::kCells + (cell - 0x21);
    load();
    if (held_ && !held_->test(index)) {
        static const Glyph blank;
        lacking_ = true;
        return blank;
    }
    return glyph(0x10000u | jis, chargen::kKanjiAt + index * 32, true, jis == 0x2121);  // the ideographic space stays blank
}

const Glyph& Font::half_width(std::uint16_t jis) {
    static const Glyph no_glyph = box(false);
    const unsigned row = jis >> 8, cell = jis & 0x7F;  // the right half's bit 7 set or not
    if (row < 0x29 || row > 0x2B || !in_row(cell)) return no_glyph;
    const std::size_t at = chargen::kHalfWidthAt + ((row - 0x29) * chargen::kCells + (cell - 0x21)) * 16;
    return glyph(0x20000u | row << 8 | cell, at, false, false);
}

}  // namespace host
