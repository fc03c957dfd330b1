// The wall clock: the date-time reader, the calendar's bounds and the headless clock that
// game time and the driver move.
#include <doctest/doctest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/clock.h"
#include "engine/platform/headless/headless.h"

using namespace qv;

TEST_CASE("clock: the date-time reader takes exactly YYYY-MM-DD HH:MM:SS of a real date") {
    CHECK(ParseIsoDateTime("2024-01-29 23:59:59") == LocalDateTime{2024, 1, 29, 23, 59, 59});
    CHECK(ParseIsoDateTime("0001-01-01 00:00:00") == LocalDateTime{1, 1, 1, 0, 0, 0});
    CHECK(ParseIsoDateTime("2024-02-29 12:00:00"));
    // Every field is its digits and nothing else: no sign, no space, no other character.
    for (const char* text : {"2024-01-29 -0:59:59", "2024-01-29 10:-0:00", "2024-01-29 10:00:-0",
                             "2024-01-29 +1:00:00", "2024-01-29  1:00:00", "2024--1-29 10:00:00",
                             "2024-01--1 10:00:00", "-024-01-29 10:00:00", "2024-01-2x 10:00:00",
                             "2024-0a-29 10:00:00", "2024-01-29 1a:00:00", "2023-02-29 10:00:00",
                             "2024-13-01 10:00:00", "2024-01-29 24:00:00", "2024-01-29 10:60:00",
                             "0000-01-01 00:00:00", "2024-01-29T10:00:00", "2024-01-29 10:00:0",
                             "2024-01-29 10:00:000"}) {
        CAPTURE(std::string(text));
        CHECK_FALSE(ParseIsoDateTime(text));
    }
}

TEST_CASE("clock: the calendar's first and last seconds are the ones the conversions give") {
    CHECK(kFirstLocalSecond == LocalSecondsFromCivil({1, 1, 1, 0, 0, 0}));
    CHECK(kLastLocalSecond == LocalSecondsFromCivil({9999, 12, 31, 23, 59, 59}));
    CHECK(CivilFromLocalSeconds(kLastLocalSecond) == LocalDateTime{9999, 12, 31, 23, 59, 59});
    CHECK(CivilFromLocalSeconds(kFirstLocalSecond) == LocalDateTime{1, 1, 1, 0, 0, 0});
}

TEST_CASE("clock: the headless clock stays within the calendar whatever it is told") {
    const int64_t start = LocalSecondsFromCivil({2024, 3, 7, 9, 5, 2});
    HeadlessClock clock(start);
    CHECK(Clock::NowSeconds() == start);

    // Frame times that are not a positive finite number move nothing.
    for (double bad : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
        clock.AddGameTime(bad);
        CHECK(clock.Now() == start);
    }
    clock.AddGameTime(0.75);
    clock.AddGameTime(0.75);
    CHECK(clock.Now() == start + 1);  // the fraction carries over

    // Huge frame times and advances stop at the last second, never wrap round.
    clock.AddGameTime(1e300);
    CHECK(clock.Now() == kLastLocalSecond);
    clock.AddGameTime(1.5);
    CHECK(clock.Now() == kLastLocalSecond);
    clock.Set(kLastLocalSecond - 10);
    CHECK(clock.Advance(10));
    CHECK(clock.Now() == kLastLocalSecond);
    CHECK_FALSE(clock.Advance(1));
    CHECK(clock.Now() == kLastLocalSecond);
    clock.Set(start);
    for (int i = 0; i < 200; ++i) clock.Advance(int64_t(1) << 56);  // would overflow if added
    CHECK(clock.Now() == start);
    CHECK_FALSE(clock.Advance(-1));
    CHECK(clock.Advance(0));
    CHECK(clock.Now() == start);

    clock.Set(std::numeric_limits<int64_t>::max());
    CHECK(clock.Now() == kLastLocalSecond);
    clock.Set(std::numeric_limits<int64_t>::min());
    CHECK(clock.Now() == kFirstLocalSecond);
    CHECK(IsValidDateTime(Clock::Now()));
}
