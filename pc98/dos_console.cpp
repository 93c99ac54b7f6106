// The console: string output into text VRAM at the console's cursor (row byte
// 0060:0110h, column byte 0060:011Ch), the PC-9801 escape sequences for the
// function-key line (ESC "[>1h" hide, ESC "[>1l" show) and the line mode
// (ESC "[>3h" 20 rows, ESC "[>3l" 25 rows, line-mode byte 0060:0113h), and
// input without waiting from the keyboard BIOS buffer.
#include <algorithm>
#include <array>

#include "pc98/dos_internal.h"
#include "pc98/machine.h"

namespace pc98 {

namespace {

constexpr std::uint16_t kTextSegment = kTextVram.segment();
constexpr std::uint16_t kAttrSegment = kAttributeVram.segment();
constexpr int kColumns = 80;
constexpr std::uint8_t kNormal = 0xE1;   // white, visible
constexpr std::uint8_t kReverse = 0xE5;  // white, visible, reverse
constexpr std::uint8_t kEsc = 0x1B;

bool is_lead_byte(std::uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF); }
bool is_trail_byte(std::uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// The left-cell word of a Shift JIS pair: JIS first byte - 20h low, second high.
std::uint16_t kanji_word(std::uint8_t lead, std::uint8_t trail) {
    int hi = lead >= 0xA0 ? lead - 0x40 : lead;
    hi = (hi - 0x70) * 2 - 1;
    int lo = trail >= 0x80 ? trail - 1 : trail;
    if (lo >= 0x9E) {
        hi += 1;
        lo -= 0x5E;
    }
    lo -= 0x1F;
    return static_cast<std::uint16_t>(((hi - 0x20) & 0xFF) | ((lo & 0xFF) << 8));
}

// Rows 29h-2Bh of the character generator are half-width: one cell only.
bool single_cell(std::uint16_t word) {
    const int row = word & 0xFF;
    return row >= 0x09 && row <= 0x0B;
}

}  // namespace

DosConsole::DosConsole(Machine& m, const KeyTable& keys) : m_(m), keys_(keys) {}

void DosConsole::reset() {
    output_.clear();
    esc_ = Esc::kNone;
    seq_.clear();
    lead_ = 0;
    m_.write8(kDosDataSegment, kConsoleLineMode, 1);
    set_cursor(0, 0);
    // Shown, but the screen at start is blank: the labels appear with the
    // next ESC "[>1l" or key-table write.
    fkey_shown_ = true;
}

int DosConsole::rows() const { return m_.read8(kDosDataSegment, kConsoleLineMode) != 0 ? 25 : 20; }
int DosConsole::usable_rows() const { return rows() - (fkey_shown_ ? 1 : 0); }
int DosConsole::cursor_row() const { return m_.read8(kDosDataSegment, kConsoleRow); }
int DosConsole::cursor_col() const { return m_.read8(kDosDataSegment, kConsoleColumn); }

void DosConsole::set_cursor(int row, int col) {
    m_.write8(kDosDataSegment, kConsoleRow, static_cast<std::uint8_t>(row));
    m_.write8(kDosDataSegment, kConsoleColumn, static_cast<std::uint8_t>(col));
}

void DosConsole::put(int row, int col, std::uint16_t word, std::uint8_t attr) {
    const auto off = static_cast<std::uint16_t>((row * kColumns + col) * 2);
    m_.write16(kTextSegment, off, word);
    m_.write16(kAttrSegment, off, attr);
}

// A whole row of cells in two writes, its characters' and its attributes'
// bytes: the text memory changes, and marks as changed, only the bytes that
// differ, as cell by cell.
void DosConsole::put_row(int row, const std::uint16_t* words, const std::uint8_t* attrs) {
    std::array<std::uint8_t, 2 * kColumns> text, attr;
    for (std::size_t c = 0; c < kColumns; ++c) {
        text[2 * c] = static_cast<std::uint8_t>(words[c]);
        text[2 * c + 1] = static_cast<std::uint8_t>(words[c] >> 8);
        attr[2 * c] = attrs[c];
        attr[2 * c + 1] = 0;
    }
    const auto start = static_cast<std::uint16_t>(row * kColumns * 2);
    m_.copy_to(kTextSegment, start, text.data(), 2 * kColumns);
    m_.copy_to(kAttrSegment, start, attr.data(), 2 * kColumns);
}

void DosConsole::clear_row(int row) {
    std::array<std::uint16_t, kColumns> words;
    std::array<std::uint8_t, kColumns> attrs;
    words.fill(0x0020);
    attrs.fill(kNormal);
    put_row(row, words.data(), attrs.data());
}

// Labels of F1-F10: the first 6 bytes of each definition, control bytes as
// blanks, in two groups of five. The row is made first and written whole, so
// that only the cells that differ change: the program sets the keys one by
// one, and each sets the line again.
void DosConsole::draw_function_keys(int row) {
    std::array<std::uint16_t, kColumns> word;
    std::array<std::uint8_t, kColumns> attr;
    word.fill(0x0020);
    attr.fill(kNormal);
    const auto cell = [&](int col, std::uint16_t w) {
        word[static_cast<std::size_t>(col)] = w;
        attr[static_cast<std::size_t>(col)] = kReverse;
    };
    for (int k = 0; k < 10; ++k) {
        const int col = 2 + 7 * k + (k >= 5 ? 3 : 0);
        const std::uint8_t* def = keys_.at(k + 1);
        for (int i = 0; i < 6; ++i) {
            const std::uint8_t b = def[i];
            if (is_lead_byte(b) && i + 1 < 6 && is_trail_byte(def[i + 1])) {
                const std::uint16_t w = kanji_word(b, def[i + 1]);
                cell(col + i, w);
                cell(col + i + 1, single_cell(w) ? 0x0020 : static_cast<std::uint16_t>(w | 0x8000));
                ++i;
                continue;
            }
            cell(col + i, b < 0x20 || b == 0x7F ? 0x0020 : b);
        }
    }
    put_row(row, word.data(), attr.data());
}

void DosConsole::redraw_function_keys() {
    if (fkey_shown_) draw_function_keys(rows() - 1);
}

void DosConsole::newline() {
    const int row = cursor_row() + 1;
    const int last = usable_rows() - 1;
    if (row <= last) {
        set_cursor(row, cursor_col());
        return;
    }
    // Scroll the rows above the function-key line up by one.
    for (int r = 0; r < last; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const auto from = static_cast<std::uint16_t>(((r + 1) * kColumns + c) * 2);
            const auto to = static_cast<std::uint16_t>((r * kColumns + c) * 2);
            m_.write16(kTextSegment, to, m_.read16(kTextSegment, from));
            m_.write16(kAttrSegment, to, m_.read16(kAttrSegment, from));
        }
    }
    clear_row(last);
    set_cursor(last, cursor_col());
}

void DosConsole::printable(std::uint8_t byte) {
    std::uint16_t left = byte;
    int cells = 1;
    if (lead_ != 0) {
        left = kanji_word(lead_, byte);
        lead_ = 0;
        cells = single_cell(left) ? 1 : 2;
    } else if (is_lead_byte(byte)) {
        lead_ = byte;
        return;
    }
    if (cursor_col() + cells > kColumns) {
        set_cursor(cursor_row(), 0);
        newline();
    }
    const int row = std::min(cursor_row(), usable_rows() - 1);
    int col = cursor_col();
    put(row, col++, left, kNormal);
    if (cells == 2) put(row, col++, static_cast<std::uint16_t>(left | 0x8000), kNormal);
    set_cursor(row, col);
    if (col >= kColumns) {
        set_cursor(row, 0);
        newline();
    }
}

void DosConsole::set_rows(int count) {
    const int old_bottom = rows() - 1;
    Regs r;
    r.set_ah(0x0A);
    const std::uint8_t mode = m_.crt_bios().mode();
    r.set_al(static_cast<std::uint8_t>(count == 20 ? mode | 1 : mode & ~1));
    m_.intr(0x18, r);
    m_.write8(kDosDataSegment, kConsoleLineMode, count == 20 ? 0 : 1);
    if (fkey_shown_) {
        clear_row(old_bottom);
        draw_function_keys(rows() - 1);
    }
    if (cursor_row() >= usable_rows()) set_cursor(usable_rows() - 1, cursor_col());
}

void DosConsole::sequence(const std::string& seq) {
    if (seq == ">1h") {
        fkey_shown_ = false;
        clear_row(rows() - 1);
    } else if (seq == ">1l") {
        fkey_shown_ = true;
        draw_function_keys(rows() - 1);
    } else if (seq == ">3h") {
        set_rows(20);
    } else if (seq == ">3l") {
        set_rows(25);
    }
    // Other sequences are taken in and have no effect.
}

void DosConsole::write(std::uint8_t byte) {
    output_.push_back(static_cast<char>(byte));
    switch (esc_) {
    case Esc::kStart:
        esc_ = byte == '[' ? Esc::kBracket : Esc::kNone;
        seq_.clear();
        return;
    case Esc::kBracket:
        seq_.push_back(static_cast<char>(byte));
        if ((byte >= 0x40 && byte <= 0x7E) || seq_.size() > 16) {
            esc_ = Esc::kNone;
            sequence(seq_);
        }
        return;
    case Esc::kNone:
        break;
    }
    if (lead_ != 0) {
        if (is_trail_byte(byte)) {
            printable(byte);
            return;
        }
        lead_ = 0;  // a broken pair: the lead byte is dropped
    }
    switch (byte) {
    case kEsc: esc_ = Esc::kStart; return;
    case '\r': set_cursor(cursor_row(), 0); return;
    case '\n': newline(); return;
    case '\b':
        if (cursor_col() > 0) set_cursor(cursor_row(), cursor_col() - 1);
        return;
    default:
        if (byte < 0x20) return;  // other control bytes show nothing
        printable(byte);
    }
}

// ---- int 21h 02h, 06h, 09h, 0Ch

bool Dos::console_call(Regs& r) {
    DosConsole& con = s_->console;
    auto input = [this, &r] {
        std::uint16_t code = 0;
        const bool got = m_.keyboard().take_key(code);
        r.set_zero(!got);
        if (got) r.set_al(static_cast<std::uint8_t>(code));
    };
    switch (r.ah()) {
    case 0x02:  // character output
        con.write(r.dl());
        return true;
    case 0x06:  // direct console I/O: DL = FFh reads without waiting, else writes DL
        if (r.dl() == 0xFF) {
            input();
        } else {
            con.write(r.dl());
        }
        return true;
    case 0x09: {  // "$"-terminated string at DS:DX
        for (std::uint32_t i = 0; i < 0x10000; ++i) {
            const std::uint8_t b = m_.read8(r.ds, static_cast<std::uint16_t>(r.dx + i));
            if (b == '$') break;
            con.write(b);
        }
        return true;
    }
    case 0x0C:  // flush the keyboard buffer, then input function AL
        m_.keyboard().clear_buffer();
        if (r.al() == 0x06 && r.dl() == 0xFF) input();
        return true;
    default:
        return false;
    }
}

}  // namespace pc98
