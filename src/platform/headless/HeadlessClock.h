// The headless backend's clock: the system's time at the start of the run, moved on by the run's own
// seconds (the engine's real time), so that a run is the same however fast it goes.
#pragma once

#include <ctime>
#include <functional>

#include "platform/Clock.h"

namespace platform {

class HeadlessClock final : public Clock {
  public:
    // `seconds` tells how far the run has got since its start.
    explicit HeadlessClock(std::function<double()> seconds);
    LocalDateTime Now() override;
    // The same moment in UTC, so that the day's race is the UTC date's under any time zone.
    LocalDateTime UtcNow() override;

  private:
    std::time_t At() const;

    std::function<double()> _seconds;
    std::time_t _base;
};

}  // namespace platform
