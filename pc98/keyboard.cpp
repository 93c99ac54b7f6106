// Placeholder until the keyboard BIOS lands.
#include "pc98/keyboard.h"

#include "pc98/machine.h"

namespace pc98 {

Keyboard::Keyboard(Machine& m) : m_(m) {}
void Keyboard::reset() {}
bool Keyboard::push_key(std::uint16_t) { return false; }
int Keyboard::pending() const { return 0; }
void Keyboard::set_key_down(std::uint8_t, bool) {}
void Keyboard::set_shift_state(std::uint8_t bits) { shift_ = bits; }
bool Keyboard::int18(Regs&) { return false; }
std::uint8_t Keyboard::data_port() const { return last_scan_; }

}  // namespace pc98
