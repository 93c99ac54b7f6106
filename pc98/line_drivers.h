// Test doubles of the two resident text-line drivers that the library
// recognises by their answers to int 18h. A test owns the state struct and
// installs the driver ahead of the BIOS:
//
//     C0A3Driver drv;
//     m.install_resident(0x18, c0a3_driver(drv));
#pragma once

#include <cstdint>

#include "pc98/machine.h"

namespace pc98 {

// The "C0A3h" driver.
//   AH = 0Bh, BX = C0A3h  CRT mode sense: the BIOS mode byte with bit 6 set,
//                         bit 4 while an extended row count is in force,
//                         bit 5 when the row counts are given as they are
//   AX = FF03h            AH, AL = rows in DOS's 20-row and 25-row modes
//                         (one less each unless bit 5 is set)
//   AX = FF01h            back to the plain 20/25-row modes, remembering the
//                         extended one and the BIOS mode
//   AX = FF02h            the remembered extended mode again
//   AH = 0Ah, BX = C0A3h  CRT mode set, the driver's own bits 4-6 dropped
struct C0A3Driver {
    bool extended = true;        // bit 4
    bool counts_as_is = false;   // bit 5
    std::uint8_t rows_20 = 23;   // FF03h AH
    std::uint8_t rows_25 = 29;   // FF03h AL

    // Kept by the driver; tests may look.
    bool remembered = false;     // FF01h seen, FF02h not yet
    bool remembered_extended = false;
    std::uint8_t remembered_mode = 0;
    int mode_sets = 0;           // CRT mode sets made through the driver
    std::uint8_t last_mode_set = 0;
};
Resident c0a3_driver(C0A3Driver& state);

// The "5454h" driver; every call carries BX = 5454h.
//   AX = 1800h          presence: AX = 5454h
//   AX = 1806h          AL = the current row count
//   AX = 180Ah          remember the row count, switch to 25 rows
//   AX = 1802h, 1804h   switch to 25 rows
//   AX = 180Bh          the remembered row count again
struct Driver5454 {
    std::uint8_t rows = 30;

    bool remembered = false;
    std::uint8_t remembered_rows = 0;
};
Resident driver_5454(Driver5454& state);

}  // namespace pc98
