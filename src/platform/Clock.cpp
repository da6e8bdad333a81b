// Calendar arithmetic and ISO 8601 text for local date-times, and the system clock.
#include "platform/Clock.h"

#include <cstdio>
#include <ctime>

namespace platform {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
long long DaysFromCivil(long long y, int m, int d) {
    // January and February count as the end of the previous year, which puts the leap day last in
    // the counted year.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted by 399 to round down to the
    // right 400-year era.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // Day of the year counted from 1 March. The months from March repeat a 153-day pattern every
    // five months, so 1 March gives 0 and 1 January gives (153 * 10 + 2) / 5 = 306.
    const long long doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era has 146097 days. For 1970-01-01, y is 1969, era 4, yoe 369 and doe 135080, so 4 *
    // 146097 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, working on the same March-based years. Day 0 gives era 4, doe
// 135080, yoe 369, doy 306 and mp 10, which is 1 January 1970.
void CivilFromDays(long long z, int& year, int& month, int& day) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // Takes the leap days out of doe first, so that dividing by 365 gives the year without
    // drifting.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static const int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // `m` must be 1..12, because it indexes the table directly.
    return m == 2 && IsLeap(y) ? 29 : DAYS[m - 1];
}

// Reads `count` decimal digits at `pos`.
bool Digits(const std::string& s, size_t pos, size_t count, int& out) {
    out = 0;
    // The caller guarantees that pos + count lies within the text. Signs and spaces are refused,
    // so a result is never negative.
    for (size_t i = pos; i < pos + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

}  // namespace

LocalDateTime LocalDateTime::AddDays(int days) const {
    // A month outside 1..12 is carried into the year, so that the arithmetic stays defined.
    long long y = year + (month - 1) / 12;
    int m = (month - 1) % 12;
    // The remainder keeps the sign of month - 1. Month 0 gives -1, which becomes December of the
    // year before; month 14 gives 1, February of the next year.
    if (m < 0) m += 12, --y;
    LocalDateTime out = *this;
    // A day beyond the month's end is carried as well: 2023-02-30 plus 0 days becomes 2023-03-02.
    CivilFromDays(DaysFromCivil(y, m + 1, day) + days, out.year, out.month, out.day);
    return out;
}

std::string LocalDateTime::ToIso() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

bool LocalDateTime::FromIso(const std::string& text, LocalDateTime& out) {
    // The length is tested first, which keeps every fixed position used here and below inside the
    // text.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':') {
        return false;
    }
    // Digits overwrites its target even when it fails, so the fields are collected in a local
    // value first.
    LocalDateTime t;
    if (!Digits(text, 0, 4, t.year) || !Digits(text, 5, 2, t.month) || !Digits(text, 8, 2, t.day) ||
        !Digits(text, 11, 2, t.hour) || !Digits(text, 14, 2, t.minute) || !Digits(text, 17, 2, t.second)) {
        return false;
    }
    // The month is checked before DaysInMonth uses it as an index. Hour, minute and second need no
    // lower bound because Digits yields no negatives; 24:00:00 and a second of 60 are refused.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month) || t.hour > 23 ||
        t.minute > 59 || t.second > 59) {
        return false;
    }
    out = t;
    return true;
}

LocalDateTime SystemClock::Now() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // tm_year counts from 1900 and tm_mon from 0, hence the two offsets.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

LocalDateTime SystemClock::UtcNow() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace platform
