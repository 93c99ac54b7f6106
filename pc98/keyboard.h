// Keyboard: the keys as the keyboard interrupt leaves them in the BIOS work
// area (memory_map.h): the key buffer of 16 words at 0502h-0521h with its
// head 0524h, tail 0526h and count 0528h, the key-down bitmap 052Ah-0539h and
// the shift state 053Ah; and the data port 41h. The host pushes keys; the
// keyboard BIOS (keyboard_bios.h) reads them.
#pragma once

#include <cstdint>

#include "pc98/memory_map.h"

namespace pc98 {

class Machine;

namespace shift {
inline constexpr std::uint8_t kShift = 0x01, kCaps = 0x02, kKana = 0x04, kGrph = 0x08, kCtrl = 0x10;
}

class Keyboard {
public:
    explicit Keyboard(Machine& m);

    void reset();  // empty buffer, nothing held (work-area pointers at 0502h)

    // Host side. push_key puts a code (scan << 8 | character) into the BIOS
    // buffer as the keyboard interrupt would; false when the buffer is full.
    bool push_key(std::uint16_t code);
    int pending() const;  // count byte 0528h
    void set_key_down(std::uint8_t scan, bool down);  // bitmap and port 41h
    void set_shift_state(std::uint8_t bits);

    // The oldest key: peek leaves it, take removes it (false when none);
    // clear_buffer throws away everything typed ahead.
    bool peek_key(std::uint16_t& code) const;
    bool take_key(std::uint16_t& code);
    void clear_buffer();
    std::uint8_t shift_state() const;
    std::uint8_t key_down_group(int group) const;  // bitmap byte 0-15: bit n, scan 8 * group + n held

    std::uint8_t read_data() const;  // port 41h: last scan code, bit 7 set on release

private:
    Machine& m_;
    std::uint8_t shift_ = 0;
    std::uint8_t last_scan_ = 0;
};

}  // namespace pc98
