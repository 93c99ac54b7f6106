#include "host/deadlines.h"

#include <algorithm>

#include "host/composer.h"
#include "host/program_data.h"
#include "pc98/machine.h"

namespace host {

std::optional<pc98::Micros> key_wait_deadline(const pc98::Machine& m) {
    const pc98::DateTime t = m.clock().local_time();
    const int left = program::key_wait_left(t.hour, t.minute, t.second, t.hundredths);
    if (left < 0) return std::nullopt;
    if (left == 0) return kNoDeadline;
    // DOS time has hundredths: landing this far on reads the deadline's
    // first hundredth, as the slice that crosses it would.
    return static_cast<pc98::Micros>(left) * 10000;
}

pc98::Micros wake_time(const pc98::Machine& m, pc98::Micros deadline) {
    const std::optional<pc98::Micros> left = key_wait_deadline(m);
    if (!left) return deadline;
    const pc98::Micros now = m.clock().now();
    pc98::Micros until = *left == kNoDeadline ? kNoDeadline : now + *left;
    if (blinks(screen_state(m.video()))) {
        const pc98::Micros half = Composer::kBlinkHalfPeriod;
        until = std::min(until, (now / half + 1) * half);
    }
    return until;
}

}  // namespace host
