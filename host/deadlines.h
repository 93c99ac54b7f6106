// The program's key wait as a frontend sees it: how long it may let time pass
// before the wait acts without a key (the saver's deadline, the clock
// display's next second). A headless run passes that time at once; a window
// or a browser may sleep until a key comes or the time is up.
#pragma once

#include <limits>
#include <optional>

#include "pc98/clock.h"

namespace pc98 {
class Machine;
}

namespace host {

constexpr pc98::Micros kNoDeadline = std::numeric_limits<pc98::Micros>::max();

// From the machine's time now: kNoDeadline when only a key ends the wait;
// nullopt when the program is not polling in its key wait (time must then
// pass in slices, as the program may be timing something of its own).
std::optional<pc98::Micros> key_wait_deadline(const pc98::Machine& m);

// The machine time up to which a frontend that shows the screen may sleep at
// a poll whose deadline is `deadline`: the key wait's deadline, or sooner the
// next turn of the blink phase while anything on the screen blinks;
// kNoDeadline when only a key can change anything. Outside the key wait,
// `deadline` itself.
pc98::Micros wake_time(const pc98::Machine& m, pc98::Micros deadline);

}  // namespace host
