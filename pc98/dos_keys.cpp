// The function-key table behind int DCh: keys 1-56 in number order, 16 bytes
// each except the eleven editing keys 15h-1Fh with 6, then two spare bytes.
// Key numbers: 01h-0Ah F1-F10, 0Bh-14h SHIFT+F1-F10, 15h ROLL UP, 16h ROLL
// DOWN, 17h INS, 18h DEL, 19h up, 1Ah left, 1Bh right, 1Ch down, 1Dh HOME/CLR,
// 1Eh HELP, 1Fh SHIFT+HOME, 20h-24h VF1-VF5, 25h-29h SHIFT+VF1-VF5,
// 2Ah-33h CTRL+F1-F10, 34h-38h CTRL+VF1-VF5.
#include <algorithm>
#include <cstring>

#include "pc98/dos_internal.h"
#include "pc98/machine.h"

namespace pc98 {

namespace {

constexpr int kFirstShort = 0x15, kLastShort = 0x1F;
constexpr int kLongBytes = 16, kShortBytes = 6;

struct Default {
    int key;
    const char* text;
};

constexpr Default kDefaults[] = {
    {0x01, "dir "},   {0x02, "copy "},  {0x03, "type "},   {0x04, "del "},     {0x05, "ren "},
    {0x06, "cd "},    {0x07, "md "},    {0x08, "rd "},     {0x09, "cls\r"},    {0x0A, "ver\r"},
    {0x0B, "echo "},  {0x0C, "set "},   {0x0D, "path "},   {0x0E, "date\r"},   {0x0F, "time\r"},
    {0x10, "mem\r"},  {0x11, "vol\r"},  {0x12, "tree "},   {0x13, "more "},    {0x14, "exit\r"},
    {0x15, "\x12"},   {0x16, "\x17"},   {0x17, "\x16"},    {0x18, "\x7F"},     {0x19, "\x0B"},
    {0x1A, "\x08"},   {0x1B, "\x0C"},   {0x1C, "\x0A"},    {0x1D, "\x1A"},     {0x1E, "\x1E"},
    {0x1F, "\x1F"},
    {0x20, "help\r"}, {0x21, "find "},  {0x22, "attrib "}, {0x23, "label "},   {0x24, "prompt "},
};

}  // namespace

int KeyTable::size_of(int key) {
    if (key == kKeyWholeTable) return kKeyTableBytes;
    if (key < 1 || key > kDefinedKeys) return 0;
    return key >= kFirstShort && key <= kLastShort ? kShortBytes : kLongBytes;
}

int KeyTable::offset_of(int key) {
    if (key == kKeyWholeTable || key < 1 || key > kDefinedKeys) return 0;
    if (key < kFirstShort) return (key - 1) * kLongBytes;
    const int after_long = (kFirstShort - 1) * kLongBytes;
    if (key <= kLastShort) return after_long + (key - kFirstShort) * kShortBytes;
    return after_long + (kLastShort - kFirstShort + 1) * kShortBytes + (key - kLastShort - 1) * kLongBytes;
}

void KeyTable::reset() {
    bytes_.fill(0);
    for (const Default& d : kDefaults) {
        const std::size_t n = std::min<std::size_t>(std::strlen(d.text), static_cast<std::size_t>(size_of(d.key)));
        std::memcpy(at(d.key), d.text, n);
    }
}

// ---- int DCh: CL = 0Ch read, CL = 0Dh write the definition of key AX at DS:DX

bool Dos::intdc(Regs& r) {
    const int key = r.ax;
    const int size = KeyTable::size_of(key);
    if (size == 0) return false;
    if (r.cl() == 0x0C) {
        const std::uint8_t* src = s_->keys.at(key);
        for (int i = 0; i < size; ++i) m_.write8(r.ds, static_cast<std::uint16_t>(r.dx + i), src[i]);
        return true;
    }
    if (r.cl() == 0x0D) {
        std::uint8_t* dst = s_->keys.at(key);
        for (int i = 0; i < size; ++i) dst[i] = m_.read8(r.ds, static_cast<std::uint16_t>(r.dx + i));
        // The line shows F1-F10 alone; another key's definition changes nothing on it.
        if (key == kKeyWholeTable || key <= 10) s_->console.redraw_function_keys();
        return true;
    }
    return false;
}

}  // namespace pc98
