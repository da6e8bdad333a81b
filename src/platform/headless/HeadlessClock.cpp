// The headless clock: the start's time plus the run's seconds, read as local time or as UTC.
#include "platform/headless/HeadlessClock.h"

namespace platform {

namespace {

LocalDateTime FromTm(const std::tm& tm) {
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace

HeadlessClock::HeadlessClock(std::function<double()> seconds)
    : _seconds(std::move(seconds)), _base(std::time(nullptr)) {}

std::time_t HeadlessClock::At() const {
    return _base + std::time_t(_seconds ? _seconds() : 0.0);
}

LocalDateTime HeadlessClock::Now() {
    std::time_t at = At();
    std::tm tm{};
    localtime_r(&at, &tm);
    return FromTm(tm);
}

LocalDateTime HeadlessClock::UtcNow() {
    std::time_t at = At();
    std::tm tm{};
    gmtime_r(&at, &tm);
    return FromTm(tm);
}

}  // namespace platform
