// Keyboard BIOS, int 18h:
//
//   00h read key data     AX = the oldest key, waiting for one
//   01h sense key buffer  BH = 1 and AX = the oldest key, left in place; BH = 0 when none
//   02h shift key state   AL = the shift state (bit 0 SHIFT, 1 CAPS, 2 KANA, 3 GRPH, 4 CTRL)
//   04h key-down sense    AH = byte AL of the key-down bitmap
//   05h read key data     BH = 1 and AX = the oldest key; BH = 0 when none (no wait)
//
// A poll that finds the buffer empty hands the host a wait (Machine::poll_empty).
#pragma once

#include "pc98/regs.h"

namespace pc98 {

class Keyboard;
class Machine;

class KeyboardBios {
public:
    KeyboardBios(Machine& m, Keyboard& keyboard);

    bool int18(Regs& r);  // false for the functions above none

private:
    Machine& m_;
    Keyboard& keyboard_;
};

}  // namespace pc98
