#include "pc98/line_drivers.h"

namespace pc98 {

namespace {

constexpr std::uint16_t kC0A3 = 0xC0A3;
constexpr std::uint16_t k5454 = 0x5454;
constexpr std::uint8_t kDriverBits = 0x70;  // bits 4-6 of the mode byte belong to the driver
constexpr std::uint8_t kExtended = 0x10, kAsIs = 0x20, kPresent = 0x40;

void bios_mode_set(Machine& m, std::uint8_t mode) {
    Regs r;
    r.set_ah(0x0A);
    r.set_al(mode);
    m.crt_bios().int18(r);  // the BIOS below the driver
}

}  // namespace

Resident c0a3_driver(C0A3Driver& s) {
    return [&s](Machine& m, Regs& r) {
        if (r.ax == 0xFF03) {
            r.set_ah(s.rows_20);
            r.set_al(s.rows_25);
            return true;
        }
        if (r.ax == 0xFF01) {
            if (!s.remembered) {
                s.remembered = true;
                s.remembered_extended = s.extended;
                s.remembered_mode = m.crt_bios().mode();
            }
            s.extended = false;
            return true;
        }
        if (r.ax == 0xFF02) {
            if (s.remembered) {
                s.remembered = false;
                s.extended = s.remembered_extended;
                if (m.crt_bios().mode() != s.remembered_mode) bios_mode_set(m, s.remembered_mode);
            }
            return true;
        }
        if (r.bx != kC0A3) return false;
        if (r.ah() == 0x0B) {
            std::uint8_t mode = static_cast<std::uint8_t>((m.crt_bios().mode() & ~kDriverBits) | kPresent);
            if (s.extended) mode |= kExtended;
            if (s.counts_as_is) mode |= kAsIs;
            r.set_al(mode);
            return true;
        }
        if (r.ah() == 0x0A) {
            ++s.mode_sets;
            s.last_mode_set = r.al();
            bios_mode_set(m, static_cast<std::uint8_t>(r.al() & ~kDriverBits));
            return true;
        }
        return false;
    };
}

Resident driver_5454(Driver5454& s) {
    return [&s](Machine&, Regs& r) {
        if (r.bx != k5454 || r.ah() != 0x18) return false;
        switch (r.al()) {
        case 0x00: r.ax = k5454; return true;
        case 0x06: r.set_al(s.rows); return true;
        case 0x0A:
            if (!s.remembered) {
                s.remembered = true;
                s.remembered_rows = s.rows;
            }
            s.rows = 25;
            return true;
        case 0x02:
        case 0x04: s.rows = 25; return true;
        case 0x0B:
            if (s.remembered) {
                s.remembered = false;
                s.rows = s.remembered_rows;
            }
            return true;
        default: return false;
        }
    };
}

}  // namespace pc98
