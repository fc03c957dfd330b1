#pragma once
// Local wall-clock time, for the offer and rating stamps. The clock is injectable: the
// desktop and web front ends read the system's local time; headless runs and tests set
// it (the driver's `clock` command). Times are "local seconds": seconds since
// 1970-01-01 00:00:00 of the local calendar (no time zone arithmetic), so that the
// difference of two local date-times is plain subtraction.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

struct LocalDateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    bool operator==(const LocalDateTime&) const = default;
};

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t DaysFromCivil(int y, int m, int d);
LocalDateTime CivilFromLocalSeconds(int64_t s);
int64_t LocalSecondsFromCivil(const LocalDateTime& t);
// A real calendar date and time (years 1-9999, months 1-12, days of that month, 0-23,
// 0-59, 0-59).
bool IsValidDateTime(const LocalDateTime& t);
// The first and the last second of that calendar, in local seconds: 0001-01-01 00:00:00
// and 9999-12-31 23:59:59. A clock kept between them always has a date to show.
constexpr int64_t kFirstLocalSecond = -62135596800;
constexpr int64_t kLastLocalSecond = 253402300799;

class Clock {
public:
    // The local time now, in local seconds.
    static int64_t NowSeconds();
    static LocalDateTime Now() { return CivilFromLocalSeconds(NowSeconds()); }
    // Replaces the source of time (null: the system clock).
    static void SetSource(std::function<int64_t()> source);
    // The system's local time, in local seconds.
    static int64_t SystemSeconds();
};

// "YYYY-MM-DD HH:MM:SS" → date-time; nothing when malformed (every field exactly its
// digits: no sign, no space) or not a real date.
std::optional<LocalDateTime> ParseIsoDateTime(std::string_view text);
std::string FormatIsoDateTime(const LocalDateTime& t);

}  // namespace qv
