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

    Micros now() const { return virtual_ ? virtual_now_ : real_now(); }  // microseconds since power-on
    void advance(Micros delta);  // virtual: moves time on; real: no effect
    DateTime local_time() const;  // wall clock at now(), weekday computed

    // The host's local time now (or at a given Unix time), to the second.
    static DateTime host_local_time();
    static DateTime host_local_time(std::int64_t unix_seconds);

private:
    Micros real_now() const;
    bool virtual_ = true;
    Micros virtual_now_ = 0;
    void start_at(const DateTime& start);

    std::int64_t start_seconds_ = 0;  // the wall clock at power-on, seconds since 1970
    std::int64_t real_origin_ns_ = 0;
    // The date and time of the second last read: a key wait asks for it on
    // every key, and it changes once a second.
    mutable std::int64_t read_seconds_ = INT64_MIN;
    mutable DateTime read_{};
};

}  // namespace pc98
