// A clock that returns a set time, for tests and deterministic headless runs.
#pragma once

#include "platform/Clock.h"

namespace platform {

class FixedClock final : public Clock {
  public:
    explicit FixedClock(LocalDateTime t) : _now(t) {}
    LocalDateTime Now() override { return _now; }
    void Set(LocalDateTime t) { _now = t; }

  private:
    LocalDateTime _now;
};

}  // namespace platform
