// The beeper behind system port 37h (bit-set/reset register of the 8255's port C):
// 06h clears bit 3 and sounds it, 07h sets bit 3 and silences it. Every change is
// recorded with its machine time, for tests and for the window's audio.
#pragma once

#include <cstddef>
#include <vector>

#include "pc98/clock.h"

namespace pc98 {

struct BeepEvent {
    Micros time;
    bool on;
};

class Beeper {
public:
    explicit Beeper(const Clock& clock);

    void write_control(std::uint8_t value);  // port 37h
    bool sounding() const;
    const std::vector<BeepEvent>& timeline() const;
    void clear_timeline();  // frontends drain what they have played

private:
    const Clock& clock_;
    bool on_ = false;
    std::vector<BeepEvent> timeline_;
};

}  // namespace pc98
