/*
 * Converts between calendar dates and seconds of the local calendar, and parses and prints their
 * fixed-width text form. Both conversions count years from March, so the leap day comes last in a
 * year and one formula gives the start of each month. Clock::NowSeconds asks the shared g_source
 * when one is set and the system clock otherwise.
 */
#include "engine/core/clock.h"

#include <cstdio>
#include <ctime>

namespace qv {
namespace {
std::function<int64_t()> g_source;
}

int64_t DaysFromCivil(int y, int m, int d) {
    // January and February belong to the year before: 2024-02-29 is counted as day 365 of the year
    // that began on 2023-03-01.
    y -= m <= 2;
    // An era is 400 years or 146097 days, after which the calendar repeats. The y - 399 makes the
    // division round down for negative years, so yoe stays within 0..399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = unsigned(y - era * 400);
    const unsigned doy = (153u * unsigned(m + (m > 2 ? -3 : 9)) + 2u) / 5u + unsigned(d) - 1u;
    const unsigned doe = yoe * 365u + yoe / 4u - yoe / 100u + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

LocalDateTime CivilFromLocalSeconds(int64_t s) {
    // Rounds down before 1970 too, so rem is never negative: s = -1 gives day -1 and rem 86399,
    // which is 1969-12-31 23:59:59.
    int64_t days = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
    int64_t rem = s - days * 86400;
    int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = int64_t(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    LocalDateTime t;
    t.year = int(y + (m <= 2));
    t.month = int(m);
    t.day = int(d);
    t.hour = int(rem / 3600);
    t.minute = int(rem / 60 % 60);
    t.second = int(rem % 60);
    return t;
}

int64_t LocalSecondsFromCivil(const LocalDateTime& t) {
    return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

bool IsValidDateTime(const LocalDateTime& t) {
    if (t.year < 1 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1) return false;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
    int dim = kDays[t.month - 1] + (t.month == 2 && leap ? 1 : 0);
    return t.day <= dim && t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 &&
           t.second >= 0 && t.second < 60;
}

int64_t Clock::SystemSeconds() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_sec can be 60 in a leap second, which IsValidDateTime refuses, so it is held at 59.
    LocalDateTime t{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                    local.tm_hour, local.tm_min, std::min(local.tm_sec, 59)};
    return LocalSecondsFromCivil(t);
}

int64_t Clock::NowSeconds() { return g_source ? g_source() : SystemSeconds(); }

void Clock::SetSource(std::function<int64_t()> source) { g_source = std::move(source); }

std::optional<LocalDateTime> ParseIsoDateTime(std::string_view s) {
    // YYYY-MM-DD HH:MM:SS
    if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':')
        return std::nullopt;
    auto num = [&](size_t at, size_t len, int& out) {
        out = 0;
        for (size_t i = at; i < at + len; ++i) {
            if (s[i] < '0' || s[i] > '9') return false;
            out = out * 10 + (s[i] - '0');
        }
        return true;
    };
    LocalDateTime t;
    if (!num(0, 4, t.year) || !num(5, 2, t.month) || !num(8, 2, t.day) || !num(11, 2, t.hour) ||
        !num(14, 2, t.minute) || !num(17, 2, t.second))
        return std::nullopt;
    if (!IsValidDateTime(t)) return std::nullopt;
    return t;
}

std::string FormatIsoDateTime(const LocalDateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return buf;
}

}  // namespace qv
