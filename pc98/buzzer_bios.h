// Buzzer BIOS, int 18h:
//
//   17h buzzer on    system port 37h: 06h (bit 3 of port C low)
//   18h buzzer off   system port 37h: 07h (bit 3 of port C high)
//
// The beeper itself is beeper.h; the BIOS reaches it through its port.
#pragma once

#include "pc98/regs.h"

namespace pc98 {

class Machine;

class BuzzerBios {
public:
    explicit BuzzerBios(Machine& m);

    bool int18(Regs& r);  // false for the functions above none

private:
    Machine& m_;
};

}  // namespace pc98
