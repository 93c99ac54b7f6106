#include "pc98/beeper.h"

namespace pc98 {

Beeper::Beeper(const Clock& clock) : clock_(clock) {}

void Beeper::write_control(std::uint8_t value) {
    // Bit-set/reset form: bits 3-1 select the bit of port C, bit 0 its value.
    // Bit 3 low sounds the beeper.
    if ((value & 0x80) != 0) return;  // a mode word for the 8255, not a bit command
    if (((value >> 1) & 7) != 3) return;
    const bool on = (value & 1) == 0;
    if (on == on_) return;
    on_ = on;
    timeline_.push_back(BeepEvent{clock_.now(), on});
}

bool Beeper::sounding() const { return on_; }
const std::vector<BeepEvent>& Beeper::timeline() const { return timeline_; }
void Beeper::clear_timeline() { timeline_.clear(); }

}  // namespace pc98
