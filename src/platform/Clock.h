// Local date and time, and the clock that reads it.
#pragma once

#include <string>

namespace platform {

// A local civil date and time (no time zone), second resolution.
struct LocalDateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;

    // The same clock time `days` calendar days later (negative goes back).
    LocalDateTime AddDays(int days) const;
    // ISO 8601 form "YYYY-MM-DDTHH:MM:SS".
    std::string ToIso() const;
    // Parses the ISO 8601 form; returns false and leaves `out` alone on anything else.
    static bool FromIso(const std::string& text, LocalDateTime& out);
    friend auto operator<=>(const LocalDateTime&, const LocalDateTime&) = default;
};

class Clock {
  public:
    virtual ~Clock() = default;
    virtual LocalDateTime Now() = 0;
    // The date and time in UTC; a clock without time zones (a fixed one) gives its own time.
    virtual LocalDateTime UtcNow() { return Now(); }
};

// Reads the system's local time.
class SystemClock final : public Clock {
  public:
    LocalDateTime Now() override;
    LocalDateTime UtcNow() override;
};

}  // namespace platform
