// Keyboard: the BIOS key buffer in the work area (0000:0502h-0521h, head 0524h,
// tail 0526h, count 0528h), the key-down bitmap 052Ah-0539h, the shift state and
// the data port 41h. The host pushes keys; int 18h functions 00h-05h read them.
#pragma once

#include <cstdint>

#include "pc98/regs.h"

namespace pc98 {

class Machine;

namespace shift {
inline constexpr std::uint8_t kShift = 0x01, kCaps = 0x02, kKana = 0x04, kGrph = 0x08, kCtrl = 0x10;
}

// Work-area offsets in segment 0000h.
inline constexpr std::uint16_t kKeyBufferStart = 0x0502;  // 16 key words
inline constexpr std::uint16_t kKeyBufferEnd = 0x0522;    // one past the last word
inline constexpr std::uint16_t kKeyHead = 0x0524;
inline constexpr std::uint16_t kKeyTail = 0x0526;
inline constexpr std::uint16_t kKeyCount = 0x0528;
inline constexpr std::uint16_t kKeyDownMap = 0x052A;  // 16 bytes, bit n of byte k: scan 8k+n held
inline constexpr std::uint16_t kShiftStateByte = 0x053A;
inline constexpr int kKeyBufferSlots = 16;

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

    // int 18h AH = 00h, 01h, 02h, 04h, 05h. Returns false for other functions.
    bool int18(Regs& r);

    // For DOS console input: take the oldest key without waiting (false when
    // none), and throw away everything typed ahead.
    bool take_key(std::uint16_t& code);
    void clear_buffer();

    std::uint8_t data_port() const;  // port 41h: last scan code, bit 7 set on release

    // The run is to end: from now on every read and sense finds ESC at once,
    // so the program ends the way it ends on the user's ESC (see
    // Machine::request_stop).
    void hold_escape();

private:
    bool peek_key(std::uint16_t& code) const;

    Machine& m_;
    std::uint8_t shift_ = 0;
    std::uint8_t last_scan_ = 0;
    bool escape_held_ = false;
};

}  // namespace pc98
