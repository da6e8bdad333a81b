// The headless backend's clock: the local time at the start of the run, moved on by the run's own
// seconds (the engine's real time), so that a run is the same however fast it goes.
#pragma once

#include <functional>

#include "platform/Clock.h"

namespace platform {

class HeadlessClock final : public Clock {
  public:
    // `seconds` tells how far the run has got since its start.
    explicit HeadlessClock(std::function<double()> seconds);
    LocalDateTime Now() override;

  private:
    std::function<double()> _seconds;
    LocalDateTime _base;
};

}  // namespace platform
