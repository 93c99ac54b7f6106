#include "host/font.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>

#include "host/iconv_codec.h"

namespace host {

namespace {

// The PC-9801's one-byte graphic characters 80h-9Fh and E0h-FFh, as the
// nearest Unicode characters; 0 is a blank.
constexpr char32_t kGraphics80[32] = {
    U'▁', U'▂', U'▃', U'▄', U'▅', U'▆', U'▇', U'█',  // 80h lower blocks
    U'▏', U'▎', U'▍', U'▌', U'▋', U'▊', U'▉', U'┼',  // 88h left blocks, cross
    U'┴', U'┬', U'┤', U'├', U'▔', U'─', U'│', U'▕',  // 90h lines
    U'┌', U'┐', U'└', U'┘', U'╭', U'╮', U'╰', U'╯',  // 98h corners
};
constexpr char32_t kGraphicsE0[32] = {
    U'═', U'╞', U'╪', U'╡', U'◢', U'◣', U'◥', U'◤',  // E0h
    U'♠', U'♥', U'♦', U'♣', U'●', U'○', U'╱', U'╲',  // E8h card suits, circles
    U'╳', U'円', U'年', U'月', U'日', U'時', U'分', U'秒',  // F0h
    U'〒', U'市', U'区', U'町', U'村', U'人', U'▓', 0,     // F8h
};

Glyph box(bool wide) {
    Glyph g;
    const std::uint16_t edge = wide ? 0x7FFE : 0x7E;
    const std::uint16_t sides = wide ? 0x4002 : 0x42;
    g.rows[1] = edge;
    for (int r = 2; r < 14; ++r) g.rows[r] = sides;
    g.rows[14] = edge;
    return g;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Two pixel columns become one, so a 16-wide glyph fits a one-byte cell.
std::uint16_t squeeze(std::uint16_t row) {
    std::uint16_t out = 0;
    for (int i = 0; i < 8; ++i) {
        if (row & (0xC000 >> (2 * i))) out = static_cast<std::uint16_t>(out | (0x80 >> i));
    }
    return out;
}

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

    std::string_view view() const { return {static_cast<const char*>(addr_), size_}; }

private:
    void* addr_ = nullptr;
    std::size_t size_ = 0;
};

Font::Font(std::filesystem::path file, std::ostream* messages) : file_(std::move(file)), messages_(messages) {}
Font::~Font() = default;

char32_t Font::unicode_of_single(std::uint8_t code) {
    switch (code) {
    case 0x1C: return U'→';
    case 0x1D: return U'←';
    case 0x1E: return U'↑';
    case 0x1F: return U'↓';
    case 0x5C: return U'¥';  // the CG has the yen sign where ASCII has the backslash
    default: break;
    }
    if (code > 0x20 && code < 0x7F) return code;
    if (code >= 0x80 && code <= 0x9F) return kGraphics80[code - 0x80];
    if (code >= 0xA1 && code <= 0xDF) return U'｡' + (code - 0xA1);  // half-width katakana
    if (code >= 0xE0) return kGraphicsE0[code - 0xE0];
    return 0;
}

void Font::load() {
    if (loaded_) return;
    loaded_ = true;
    mapping_ = std::make_unique<Mapping>(file_);
    data_ = mapping_->view();
    // Lines read "XXXX:" and 32 or 64 hex digits, in code point order, so a
    // glyph is found by bisecting the text; nothing is indexed at start.
    available_ = data_.find(':') != std::string::npos;
    if (!available_) {
        data_ = {};
        std::ostream& out = messages_ != nullptr ? *messages_ : std::cerr;
        out << "zqcalc: cannot read the font file " << file_.string()
            << "; characters are drawn as empty boxes\n";
    }
    try {
        euc_ = std::make_unique<IconvCodec>("UTF-32LE", "EUC-JP");
        cp932_ = std::make_unique<IconvCodec>("UTF-32LE", "CP932");
    } catch (const std::exception&) {
        euc_.reset();
        cp932_.reset();
    }
}

bool Font::find_line(char32_t c, std::size_t& digits_at, std::size_t& digits) const {
    // The code point of the line that starts at `pos`, or -1.
    const auto code_at = [this](std::size_t pos, std::size_t& colon) -> long {
        long cp = 0;
        std::size_t i = pos;
        for (; i < data_.size() && data_[i] != ':'; ++i) {
            const int d = hex_digit(data_[i]);
            if (d < 0 || i - pos > 8) return -1;
            cp = cp * 16 + d;
        }
        if (i == pos || i >= data_.size()) return -1;
        colon = i;
        return cp;
    };
    const auto line_start = [this](std::size_t pos) {
        const std::size_t nl = data_.rfind('\n', pos);
        return nl == std::string::npos ? 0 : nl + 1;
    };
    std::size_t lo = 0, hi = data_.size();  // lines starting in [lo, hi)
    while (lo < hi) {
        const std::size_t start = line_start(lo + (hi - lo) / 2);
        std::size_t colon = 0;
        const long cp = code_at(start, colon);
        std::size_t end = data_.find('\n', start);
        if (end == std::string::npos) end = data_.size();
        if (cp < 0) return false;
        if (static_cast<char32_t>(cp) == c) {
            digits_at = colon + 1;
            digits = end - digits_at;
            if (digits > 0 && data_[end - 1] == '\r') --digits;
            return digits == 32 || digits == 64;
        }
        if (static_cast<char32_t>(cp) < c) {
            lo = end + 1;
        } else {
            hi = start;
        }
    }
    return false;
}

bool Font::available() {
    load();
    return available_;
}

bool Font::lookup(char32_t c, Glyph& g, bool& wide) {
    load();
    std::size_t at = 0, digits = 0;
    if (!find_line(c, at, digits)) return false;
    const char* p = data_.data() + at;
    wide = digits == 64;
    const int per_row = wide ? 4 : 2;
    for (int r = 0; r < 16; ++r) {
        std::uint16_t v = 0;
        for (int d = 0; d < per_row; ++d) {
            const int h = hex_digit(p[r * per_row + d]);
            if (h < 0) return false;
            v = static_cast<std::uint16_t>(v * 16 + h);
        }
        g.rows[static_cast<std::size_t>(r)] = v;
    }
    return true;
}

Glyph Font::narrow(char32_t c) {
    if (c == 0) return Glyph{};
    Glyph g;
    bool wide = false;
    if (!lookup(c, g, wide)) return box(false);
    if (wide) {
        for (auto& row : g.rows) row = squeeze(row);
    }
    return g;
}

Glyph Font::wide(char32_t c) {
    if (c == 0) return box(true);
    Glyph g;
    bool is_wide = false;
    if (!lookup(c, g, is_wide)) return box(true);
    if (!is_wide) {
        for (auto& row : g.rows) row = static_cast<std::uint16_t>(row << 4);  // centred
    }
    return g;
}

char32_t Font::unicode_of_jis(std::uint16_t jis) {
    load();
    const unsigned j1 = jis >> 8, j2 = jis & 0xFF;
    if (j1 < 0x21 || j1 > 0x7E || j2 < 0x21 || j2 > 0x7E) return 0;
    auto to_char = [](const std::optional<std::string>& s) -> char32_t {
        if (!s || s->size() != 4) return 0;
        const auto* b = reinterpret_cast<const unsigned char*>(s->data());
        return static_cast<char32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<unsigned>(b[3]) << 24));
    };
    if (euc_) {
        const char euc[2] = {static_cast<char>(j1 | 0x80), static_cast<char>(j2 | 0x80)};
        if (char32_t c = to_char(euc_->convert(std::string_view(euc, 2)))) return c;
    }
    if (cp932_) {
        // The NEC additions (row 13, for one) are known to the Shift-JIS table.
        unsigned s1 = (j1 + 1) / 2 + (j1 <= 0x5E ? 0x70 : 0xB0);
        unsigned s2 = (j1 & 1) ? j2 + (j2 >= 0x60 ? 0x20 : 0x1F) : j2 + 0x7E;
        const char sjis[2] = {static_cast<char>(s1), static_cast<char>(s2)};
        if (char32_t c = to_char(cp932_->convert(std::string_view(sjis, 2)))) return c;
    }
    return 0;
}

const Glyph& Font::single(std::uint8_t code) {
    const std::uint32_t key = code;
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    return cache_.emplace(key, narrow(unicode_of_single(code))).first->second;
}

const Glyph& Font::kanji(std::uint16_t jis) {
    const std::uint32_t key = 0x10000u | jis;
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    const char32_t c = unicode_of_jis(jis);
    Glyph g = c == U'\u3000' ? Glyph{} : wide(c);  // the ideographic space stays blank
    return cache_.emplace(key, g).first->second;
}

const Glyph& Font::half_width(std::uint16_t jis) {
    const std::uint32_t key = 0x20000u | jis;
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    // Row 29h repeats the ASCII characters, row 2Ah the one-byte codes A1h-FEh,
    // row 2Bh the hiragana, all one cell wide.
    const unsigned row = jis >> 8, b = jis & 0x7F;
    char32_t c = 0;
    if (b >= 0x21 && b <= 0x7E) {
        if (row == 0x29) c = unicode_of_single(static_cast<std::uint8_t>(b));
        else if (row == 0x2A) c = unicode_of_single(static_cast<std::uint8_t>(b + 0x80));
        else if (row == 0x2B) c = unicode_of_jis(static_cast<std::uint16_t>(0x2400 | b));
    }
    Glyph g = c == 0 ? box(false) : narrow(c);
    return cache_.emplace(key, g).first->second;
}

}  // namespace host
