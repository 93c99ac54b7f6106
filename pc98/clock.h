// Machine time: a microsecond count since power-on, either following the host's
// steady clock (window runs) or advanced only on request (headless runs, tests),
// plus the wall-clock date and time that DOS reports.
#pragma once

#include <cstdint>

namespace pc98 {

using Micros = std::int64_t;

struct DateTime {
    int year = 1995, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0, hundredths = 0;
    int weekday = 0;  // 0 = Sunday; filled in by Clock::local_time()
};

class Clock {
public:
    Clock();  // virtual time, starting 1995-01-01 00:00:00

    void use_virtual(const DateTime& start);  // time moves only through advance()
    void use_real();                          // host steady clock and host local time
    bool is_virtual() const;

    Micros now() const;         // microseconds since power-on
    void advance(Micros delta);  // virtual: moves time on; real: no effect
    DateTime local_time() const;  // wall clock at now(), weekday computed

    // The host's local time now (or at a given Unix time), to the second.
    static DateTime host_local_time();
    static DateTime host_local_time(std::int64_t unix_seconds);

private:
    bool virtual_ = true;
    Micros virtual_now_ = 0;
    DateTime start_{};
    std::int64_t real_origin_ns_ = 0;
};

}  // namespace pc98
