#include "pc98/keyboard_bios.h"

#include "pc98/keyboard.h"
#include "pc98/machine.h"

namespace pc98 {

KeyboardBios::KeyboardBios(Machine& m, Keyboard& keyboard) : m_(m), keyboard_(keyboard) {}

bool KeyboardBios::int18(Regs& r) {
    std::uint16_t code = 0;
    switch (r.ah()) {
    case 0x00:
        while (!keyboard_.take_key(code)) m_.poll_empty();
        r.ax = code;
        return true;
    case 0x01:
        if (keyboard_.peek_key(code)) {
            r.ax = code;
            r.set_bh(1);
        } else {
            r.set_bh(0);
            m_.poll_empty();
        }
        return true;
    case 0x02:
        r.set_al(keyboard_.shift_state());
        return true;
    case 0x04:
        r.set_ah(keyboard_.key_down_group(r.al()));
        return true;
    case 0x05:
        if (keyboard_.take_key(code)) {
            r.ax = code;
            r.set_bh(1);
        } else {
            r.set_bh(0);
            m_.poll_empty();
        }
        return true;
    default:
        return false;
    }
}

}  // namespace pc98
