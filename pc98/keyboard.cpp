// The keyboard's side of the work area. The buffer pointers live only there,
// so a program that resets them by writing memory (as the library's buffer
// clear does) is seen at once.
#include "pc98/keyboard.h"

#include "pc98/machine.h"

namespace pc98 {

namespace {

// A pointer read from the work area, kept inside the buffer even when a
// program has stored nonsense there.
std::uint16_t slot(std::uint16_t pointer) {
    if (pointer < kKeyBufferStart || pointer >= kKeyBufferEnd) return kKeyBufferStart;
    return static_cast<std::uint16_t>(kKeyBufferStart + ((pointer - kKeyBufferStart) & ~1u));
}

std::uint16_t next_slot(std::uint16_t pointer) {
    const std::uint16_t next = static_cast<std::uint16_t>(slot(pointer) + 2);
    return next >= kKeyBufferEnd ? kKeyBufferStart : next;
}

}  // namespace

Keyboard::Keyboard(Machine& m) : m_(m) {}

void Keyboard::reset() {
    for (std::uint16_t a = kKeyBufferStart; a < kKeyBufferEnd; ++a) m_.write8(0, a, 0);
    clear_buffer();
    for (std::uint16_t k = 0; k < 16; ++k) m_.write8(0, static_cast<std::uint16_t>(kKeyDownMap + k), 0);
    set_shift_state(0);
    last_scan_ = 0;
}

bool Keyboard::push_key(std::uint16_t code) {
    const std::uint8_t count = m_.read8(0, kKeyCount);
    if (count >= kKeyBufferSlots) return false;
    const std::uint16_t tail = slot(m_.read16(0, kKeyTail));
    m_.write16(0, tail, code);
    m_.write16(0, kKeyTail, next_slot(tail));
    m_.write8(0, kKeyCount, static_cast<std::uint8_t>(count + 1));
    return true;
}

int Keyboard::pending() const { return m_.read8(0, kKeyCount); }

bool Keyboard::peek_key(std::uint16_t& code) const {
    if (m_.read8(0, kKeyCount) == 0) return false;
    code = m_.read16(0, slot(m_.read16(0, kKeyHead)));
    return true;
}

bool Keyboard::take_key(std::uint16_t& code) {
    const std::uint8_t count = m_.read8(0, kKeyCount);
    if (count == 0) return false;
    const std::uint16_t head = m_.read16(0, kKeyHead);
    code = m_.read16(0, slot(head));
    m_.write16(0, kKeyHead, next_slot(head));
    m_.write8(0, kKeyCount, static_cast<std::uint8_t>(count > kKeyBufferSlots ? kKeyBufferSlots - 1 : count - 1));
    return true;
}

void Keyboard::clear_buffer() {
    m_.write16(0, kKeyHead, kKeyBufferStart);
    m_.write16(0, kKeyTail, kKeyBufferStart);
    m_.write8(0, kKeyCount, 0);
}

void Keyboard::set_key_down(std::uint8_t scan, bool down) {
    scan &= 0x7F;
    const std::uint16_t byte = static_cast<std::uint16_t>(kKeyDownMap + (scan >> 3));
    const std::uint8_t bit = static_cast<std::uint8_t>(1u << (scan & 7));
    const std::uint8_t v = m_.read8(0, byte);
    m_.write8(0, byte, static_cast<std::uint8_t>(down ? v | bit : v & ~bit));
    last_scan_ = static_cast<std::uint8_t>(down ? scan : scan | 0x80);
}

void Keyboard::set_shift_state(std::uint8_t bits) {
    shift_ = static_cast<std::uint8_t>(bits & 0x1F);
    m_.write8(0, kShiftStateByte, shift_);
}

std::uint8_t Keyboard::shift_state() const { return shift_; }

std::uint8_t Keyboard::key_down_group(int group) const {
    return m_.read8(0, static_cast<std::uint16_t>(kKeyDownMap + (group & 0x0F)));
}

std::uint8_t Keyboard::read_data() const { return last_scan_; }

}  // namespace pc98
