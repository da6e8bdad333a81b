// Local date-time arithmetic and its ISO 8601 text, and the headless clock's local and UTC time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/Clock.h"
#include "platform/headless/HeadlessClock.h"

using platform::LocalDateTime;

// Checks the calendar arithmetic of LocalDateTime and its fixed-width ISO text. The cases are
// written as ISO text, so the AddDays test also relies on FromIso and ToIso, which the second test
// checks by themselves. The system clock is checked through the same parser, because its value
// cannot be known beforehand.
TEST(LocalDateTime, AddDaysFollowsTheCalendar) {
    struct Case {
        const char* from;
        int days;
        const char* to;
    };
    // 2100 is not a leap year, being a century not divisible by 400, while 2000 is one. The last
    // row crosses ten years: 3650 days, plus leap days in 2000, 2004 and 2008, plus one more day
    // gives 3654.
    const Case cases[] = {
        {"2027-01-31T09:15:00", 1, "2027-02-01T09:15:00"},
        {"2027-02-28T23:59:59", 1, "2027-03-01T23:59:59"},
        {"2028-02-28T09:15:00", 1, "2028-02-29T09:15:00"},
        {"2028-02-29T09:15:00", 1, "2028-03-01T09:15:00"},
        {"2100-02-28T00:00:00", 1, "2100-03-01T00:00:00"},
        {"2000-02-28T00:00:00", 1, "2000-02-29T00:00:00"},
        {"2027-12-31T09:15:00", 1, "2028-01-01T09:15:00"},
        {"2027-03-10T09:15:00", 30, "2027-04-09T09:15:00"},
        {"2027-12-20T09:15:00", 14, "2028-01-03T09:15:00"},
        {"2028-01-01T00:00:00", 366, "2029-01-01T00:00:00"},
        {"2027-01-01T09:15:00", -1, "2026-12-31T09:15:00"},
        {"2024-03-01T09:15:00", -1, "2024-02-29T09:15:00"},
        {"2027-06-15T12:00:00", 0, "2027-06-15T12:00:00"},
        {"1999-12-31T00:00:00", 3654, "2010-01-01T00:00:00"},
    };
    for (const auto& c : cases) {
        LocalDateTime from;
        ASSERT_TRUE(LocalDateTime::FromIso(c.from, from)) << c.from;
        EXPECT_EQ(from.AddDays(c.days).ToIso(), c.to) << c.from << " + " << c.days;
    }
}

TEST(LocalDateTime, IsoTextRoundTripsAndGarbageIsRejected) {
    LocalDateTime t{2027, 1, 3, 9, 5, 7};
    EXPECT_EQ(t.ToIso(), "2027-01-03T09:05:07");
    LocalDateTime back;
    ASSERT_TRUE(LocalDateTime::FromIso(t.ToIso(), back));
    EXPECT_EQ(back, t);

    // A recognisable value, so a parser that fills some fields before it finds the error would be
    // noticed.
    const LocalDateTime untouched{2001, 2, 3, 4, 5, 6};
    for (const char* bad :
         {"", "2027-01-03", "2027-01-03 09:15:00", "2027-1-03T09:15:00", "2027-01-03T09:15:00Z",
          "2027-13-01T00:00:00", "2027-00-10T00:00:00", "2027-02-29T00:00:00", "2027-04-31T00:00:00",
          "2027-01-00T00:00:00", "2027-01-03T24:00:00", "2027-01-03T09:60:00", "2027-01-03T09:15:60",
          "2027-01-03T09:15:0x", "+027-01-03T09:15:00", "2027-01-03t09:15:00", "2027-01-03T09:15:00\n"}) {
        // Starts each case from the same value; after a failed parse the output must still hold
        // it.
        LocalDateTime out = untouched;
        EXPECT_FALSE(LocalDateTime::FromIso(bad, out)) << bad;
        EXPECT_EQ(out, untouched) << bad;
    }
}

TEST(SystemClock, GivesAValidLocalTime) {
    platform::SystemClock clock;
    LocalDateTime now = clock.Now(), parsed;
    // The parser rejects impossible fields, so a successful parse shows that each part of the
    // current time is in range.
    EXPECT_TRUE(LocalDateTime::FromIso(now.ToIso(), parsed)) << now.ToIso();
    EXPECT_GE(now.year, 2020);
}

namespace {

// The date of `t` read by `convert` (gmtime_r or localtime_r).
LocalDateTime DateOf(std::time_t t, std::tm* (*convert)(const std::time_t*, std::tm*)) {
    std::tm tm{};
    convert(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, 0, 0, 0};
}

LocalDateTime DayOf(LocalDateTime t) {
    return {t.year, t.month, t.day, 0, 0, 0};
}

}  // namespace

// Far east of UTC the local date runs a day ahead of UTC for most of the day: the headless clock still
// tells the UTC date (the day's race is the UTC date's), and the local time as local.
TEST(HeadlessClock, TellsUtcAndLocalTimeApartUnderAnyTimeZone) {
    const char* saved = std::getenv("TZ");
    const std::string before = saved ? saved : "";
    setenv("TZ", "Pacific/Kiritimati", 1);
    tzset();
    const std::time_t start = std::time(nullptr);
    platform::HeadlessClock clock{[] { return 3600.0; }};
    const LocalDateTime utc = clock.UtcNow(), local = clock.Now();
    const std::time_t end = std::time(nullptr);
    // A second may pass between the readings: either side of it is right.
    EXPECT_TRUE(DayOf(utc) == DateOf(start + 3600, gmtime_r) || DayOf(utc) == DateOf(end + 3600, gmtime_r));
    EXPECT_TRUE(DayOf(local) == DateOf(start + 3600, localtime_r) ||
                DayOf(local) == DateOf(end + 3600, localtime_r));
    // Kiritimati is 14 hours ahead.
    EXPECT_EQ((local.hour - utc.hour + 24) % 24, 14);
    if (saved)
        setenv("TZ", before.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
