// The headless clock: the start's local time plus the run's seconds.
#include "platform/headless/HeadlessClock.h"

#include <ctime>

namespace platform {

HeadlessClock::HeadlessClock(std::function<double()> seconds)
    : _seconds(std::move(seconds)), _base(SystemClock().Now()) {}

LocalDateTime HeadlessClock::Now() {
    std::tm tm{};
    tm.tm_year = _base.year - 1900;
    tm.tm_mon = _base.month - 1;
    tm.tm_mday = _base.day;
    tm.tm_hour = _base.hour;
    tm.tm_min = _base.minute;
    tm.tm_sec = _base.second + int(_seconds ? _seconds() : 0.0);
    timegm(&tm);  // normalises the fields
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace platform
