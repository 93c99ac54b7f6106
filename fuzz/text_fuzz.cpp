// The text layer: arbitrary byte strings written at arbitrary cells, and
// clears, colour boxes, saves and restores of rectangles with arbitrary
// corners on the screen, each checked against what it promises.
//
// Input: a sequence of operations, each an operation byte followed by its
// arguments (see below); missing bytes read as 0.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "device/zq.h"
#include "fuzz/fuzz_support.h"
#include "pc98/machine.h"

namespace {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool more() const { return pos_ < size_; }
    unsigned byte() { return pos_ < size_ ? data_[pos_++] : 0; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

constexpr int kColumns = 80, kRows = 25, kCells = kColumns * kRows;

struct Screen {
    std::array<std::uint16_t, kCells> chars{};
    std::array<std::uint8_t, kCells> attrs{};

    static Screen read(pc98::Machine& m)
    {
        Screen s;
        const std::uint8_t* t = m.video().text_vram();
        const std::uint8_t* a = m.video().attribute_vram();
        for (int i = 0; i < kCells; ++i) {
            s.chars[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(t[2 * i] | t[2 * i + 1] << 8);
            s.attrs[static_cast<std::size_t>(i)] = a[2 * i];
        }
        return s;
    }
};

struct Rect {
    int x1, y1, x2, y2;  // as the layer takes them: ordered, 0 taken as 1

    static Rect of(int a, int b, int c, int d)
    {
        Rect r{std::min(a, c), std::min(b, d), std::max(a, c), std::max(b, d)};
        r.x1 = std::max(r.x1, 1);
        r.y1 = std::max(r.y1, 1);
        r.x2 = std::max(r.x2, 1);
        r.y2 = std::max(r.y2, 1);
        return r;
    }
    bool holds(int cell) const
    {
        const int x = cell % kColumns + 1, y = cell / kColumns + 1;
        return x >= x1 && x <= x2 && y >= y1 && y <= y2;
    }
};

std::string where(int cell) { return "cell " + std::to_string(cell % kColumns + 1) + "," + std::to_string(cell / kColumns + 1); }

std::string chain(pc98::Machine& m)
{
    std::string s;
    for (const auto& b : m.dos().memory_blocks()) s += std::to_string(b.segment) + ":" + std::to_string(b.paragraphs) + " ";
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One machine for the whole run, put back to its start state for each
    // input: a fresh one costs more than the input itself.
    static pc98::Machine m;
    m.video().reset();
    m.crt_bios().reset();
    m.keyboard().reset();
    pc98::set_machine(&m);
    m.dos().start_program("A:\\ZQCALC", {});
    zq_reset_state();
    const std::string blocks_at_start = chain(m);

    Input in(data, size);
    bool held = false;
    Rect saved_rect{};
    Screen saved{};
    std::string blocks_before_save;
    int ops = 0;
    while (in.more() && ops++ < 64) {
        const unsigned op = in.byte() % 6;
        const Screen before = Screen::read(m);
        if (op == 0) {
            const int x = static_cast<int>(in.byte() % kColumns) + 1;
            const int y = static_cast<int>(in.byte() % kRows) + 1;
            std::string s(in.byte() % 48, '\0');
            for (char& c : s) c = static_cast<char>(in.byte());
            zq_print(x, y, s.c_str());
            const Screen after = Screen::read(m);
            const int start = (y - 1) * kColumns + (x - 1);
            for (int i = 0; i < kCells; ++i) {
                const auto k = static_cast<std::size_t>(i);
                if (after.attrs[k] != before.attrs[k]) zq_fuzz::fail("zq_print changed an attribute at", where(i));
                if (i < start && after.chars[k] != before.chars[k]) zq_fuzz::fail("zq_print wrote before its start at", where(i));
            }
            continue;
        }
        if (op == 5) {
            const int x = static_cast<int>(in.byte() % (kColumns + 1));
            const int y = static_cast<int>(in.byte() % (kRows + 1));
            const int length = static_cast<int>(in.byte());
            std::vector<char> buffer(static_cast<std::size_t>(length) + 1, 'x');
            zq_getstr(x, y, length, buffer.data());
            zq_fuzz::check(std::strlen(buffer.data()) <= static_cast<std::size_t>(length), "zq_getstr stored more than its length");
            continue;
        }
        if (op == 4) {
            zq_txt_restore();
            const Screen after = Screen::read(m);
            if (held) {
                for (int i = 0; i < kCells; ++i) {
                    const auto k = static_cast<std::size_t>(i);
                    const Screen& want = saved_rect.holds(i) ? saved : before;
                    if (!(after.chars[k] == want.chars[k] && after.attrs[k] == want.attrs[k])) zq_fuzz::fail("zq_txt_restore at", where(i));
                }
                zq_fuzz::check(chain(m) == blocks_before_save, "zq_txt_restore kept its block");
                held = false;
            } else {
                zq_fuzz::check(std::memcmp(&after, &before, sizeof after) == 0, "zq_txt_restore without a save changed the screen");
            }
            continue;
        }
        const int x1 = static_cast<int>(in.byte() % (kColumns + 1)), y1 = static_cast<int>(in.byte() % (kRows + 1));
        const int x2 = static_cast<int>(in.byte() % (kColumns + 1)), y2 = static_cast<int>(in.byte() % (kRows + 1));
        const Rect r = Rect::of(x1, y1, x2, y2);
        if (op == 1) {
            zq_cls_box(x1, y1, x2, y2);
            const Screen after = Screen::read(m);
            for (int i = 0; i < kCells; ++i) {
                const auto k = static_cast<std::size_t>(i);
                const bool ok = r.holds(i) ? after.chars[k] == 0x0020 && after.attrs[k] == 0xE1
                                           : after.chars[k] == before.chars[k] && after.attrs[k] == before.attrs[k];
                if (!ok) zq_fuzz::fail("zq_cls_box at", where(i));
            }
        } else if (op == 2) {
            const int color = static_cast<std::int8_t>(in.byte());
            const int attr = static_cast<int>(in.byte() & 0x1E);
            zq_color_box(x1, y1, x2, y2, color, attr);
            const auto want = static_cast<std::uint8_t>(((color << 5) & 0xFF) + 1 + attr);
            const Screen after = Screen::read(m);
            for (int i = 0; i < kCells; ++i) {
                const auto k = static_cast<std::size_t>(i);
                if (after.chars[k] != before.chars[k]) zq_fuzz::fail("zq_color_box changed a character at", where(i));
                if (after.attrs[k] != (r.holds(i) ? want : before.attrs[k])) zq_fuzz::fail("zq_color_box at", where(i));
            }
        } else {
            const std::string blocks = chain(m);
            const int handle = zq_txt_store(x1, y1, x2, y2);
            if (held) {
                zq_fuzz::check(handle == 0, "a second zq_txt_store succeeded");
                zq_fuzz::check(chain(m) == blocks, "a refused zq_txt_store took memory");
            } else if (handle != 0) {
                held = true;
                saved_rect = r;
                saved = before;
                blocks_before_save = blocks;
            } else {
                zq_fuzz::check(chain(m) == blocks, "a failed zq_txt_store took memory");
            }
            const Screen after = Screen::read(m);
            zq_fuzz::check(std::memcmp(&after, &before, sizeof after) == 0, "zq_txt_store changed the screen");
        }
    }
    zq_txt_restore();
    zq_fuzz::check(chain(m) == blocks_at_start, "memory blocks not given back");
    return 0;
}
