#include "pc98/clock.h"

#include <chrono>
#include <ctime>

namespace pc98 {

namespace {

std::int64_t steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t days_from_civil(int y, int m, int d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * static_cast<unsigned>(m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

DateTime civil_from_seconds(std::int64_t secs, int hundredths) {
    std::int64_t days = secs / 86400;
    std::int64_t rem = secs % 86400;
    if (rem < 0) {
        rem += 86400;
        --days;
    }
    DateTime t;
    t.weekday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (t.month <= 2));
    t.hour = static_cast<int>(rem / 3600);
    t.minute = static_cast<int>(rem / 60 % 60);
    t.second = static_cast<int>(rem % 60);
    t.hundredths = hundredths;
    return t;
}

std::int64_t seconds_of(const DateTime& t) {
    return days_from_civil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

}  // namespace

Clock::Clock() { use_virtual(DateTime{}); }

void Clock::use_virtual(const DateTime& start) {
    virtual_ = true;
    virtual_now_ = 0;
    start_at(start);
}

void Clock::use_real() {
    virtual_ = false;
    // Start the count at the fraction of the current wall-clock second, so
    // that the seconds DOS reports turn over with the host's.
    const auto wall = std::chrono::system_clock::now().time_since_epoch();
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(wall);
    const std::int64_t fraction_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wall - whole).count();
    real_origin_ns_ = steady_ns() - fraction_ns;
    start_at(host_local_time(static_cast<std::int64_t>(whole.count())));
}

void Clock::start_at(const DateTime& start) {
    start_seconds_ = seconds_of(start);
    read_seconds_ = INT64_MIN;
}

DateTime Clock::host_local_time(std::int64_t unix_seconds) {
    const std::time_t now = static_cast<std::time_t>(unix_seconds);
    std::tm local{};
    localtime_r(&now, &local);
    return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, 0, local.tm_wday};
}

DateTime Clock::host_local_time() { return host_local_time(static_cast<std::int64_t>(std::time(nullptr))); }

bool Clock::is_virtual() const { return virtual_; }

Micros Clock::real_now() const { return (steady_ns() - real_origin_ns_) / 1000; }

void Clock::advance(Micros delta) {
    if (virtual_ && delta > 0) virtual_now_ += delta;
}

DateTime Clock::local_time() const {
    const Micros t = now();
    const std::int64_t secs = start_seconds_ + t / 1000000;
    if (secs != read_seconds_) {
        read_ = civil_from_seconds(secs, 0);
        read_seconds_ = secs;
    }
    DateTime d = read_;
    d.hundredths = static_cast<int>(t / 10000 % 100);
    return d;
}

}  // namespace pc98
