// Date-time values: calendar round trips, fixed formats, parsing, tolerances and ages.
#include "common/date_time.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pellwick {
namespace {

// Pins the numeric form of date-time values: a double that counts days, with the time of day as
// its fraction, so that the checks can move between calendar fields, text and plain arithmetic.
// Encoding is tested first because the later tests build their inputs and expected values with
// EncodeDateTime. The tolerance and age tests add multiples of this constant, one second as a part
// of a day, to a fixed time. FormatAge is handed its reference time, so its results do not depend
// on the clock.
constexpr double kSecond = 1.0 / 86400.0;

TEST(DateTime, EncodesDaysSince18991230) {
    EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 30), 0.0);
    EXPECT_DOUBLE_EQ(EncodeDateTime(1900, 1, 1), 2.0);
    EXPECT_DOUBLE_EQ(EncodeDateTime(1970, 1, 1), 25569.0);
    EXPECT_DOUBLE_EQ(EncodeDateTime(2000, 1, 1, 12), 36526.5);
    // Before day zero the fraction still adds to the magnitude: 29 December is -1 and 06:00 is
    // 0.25 of a day, which gives -1.25 and not -0.75.
    EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 29, 6), -1.25);
}

TEST(DateTime, DecodeRoundTripsToTheMillisecond) {
    // The last millisecond of a leap day: an error that rounds up would carry through all the
    // fields into 1 March.
    const DateTime t = EncodeDateTime(2024, 2, 29, 23, 59, 59, 999);
    const DateTimeParts p = DecodeDateTime(t);
    EXPECT_EQ(p.year, 2024);
    EXPECT_EQ(p.month, 2);
    EXPECT_EQ(p.day, 29);
    EXPECT_EQ(p.hour, 23);
    EXPECT_EQ(p.minute, 59);
    EXPECT_EQ(p.second, 59);
    EXPECT_EQ(p.millisecond, 999);
    EXPECT_EQ(FormatDateTimeMs(t), "2024-02-29 23:59:59.999");
    // Milliseconds are cut off, not rounded, so 59.999 s stays at 59.
    EXPECT_EQ(FormatDateTimeSec(t), "2024-02-29 23:59:59");
    EXPECT_EQ(FormatCompactTimestamp(t), "20240229_235959_999");
    EXPECT_EQ(FormatDateTimeSec(0), "1899-12-30 00:00:00");
    // NaN has no calendar date and prints as day zero, the same text as the value 0.
    EXPECT_EQ(FormatDateTimeSec(NAN), "1899-12-30 00:00:00");
}

TEST(ParseDateTime, ReadsTheFixedFormatAndItsVariants) {
    const DateTime expected = EncodeDateTime(2011, 3, 28, 14, 5, 9);
    // These comparisons are exact: the parser must arrive at the very same double as
    // EncodeDateTime.
    EXPECT_EQ(ParseDateTime("2011-03-28 14:05:09"), expected);
    EXPECT_EQ(ParseDateTime("2011-03-28T14:05:09"), expected);
    EXPECT_EQ(ParseDateTime(" 2011-3-28 2:05:09 PM "), expected);
    // 12 am is hour 0, so the result equals the bare date, while 2 PM above becomes hour 14.
    EXPECT_EQ(ParseDateTime("2011-03-28 12:00:00 am"), EncodeDateTime(2011, 3, 28));
    EXPECT_EQ(ParseDateTime("2011-03-28 14:05"), EncodeDateTime(2011, 3, 28, 14, 5));
    EXPECT_EQ(ParseDateTime("2011-03-28"), EncodeDateTime(2011, 3, 28));
}

TEST(ParseDateTime, RejectsMalformedTextWithoutCrashing) {
    // 30 February and month 13 break the calendar, 24:00 and 10:60 the clock, and 13:00 PM the
    // twelve-hour range. Milliseconds are refused here although ParseDateTimeMs takes them. Text
    // that stops right after a separator has to fail as well.
    const char* bad[] = {"",
                         "garbage",
                         "2011-02-30 10:00:00",
                         "2011-13-01",
                         "2011/03/28",
                         "2011-03-28 24:00",
                         "2011-03-28 10:60",
                         "2011-03-28 13:00 PM",
                         "2011-03-28 10:00:00 xyz",
                         "99999-01-01",
                         "2011-03-28 10:00:00.500",
                         "-1-01-01",
                         "2011-03-",
                         "2011-03-28 10:",
                         "2011-03-28 10:00:",
                         "\xFF\xFE"};
    for (const char* text : bad) {
        EXPECT_FALSE(ParseDateTime(text).has_value()) << text;
    }
}

TEST(ParseDateTimeMs, AddsTheWholeNumberAfterTheDotAsMilliseconds) {
    const DateTime base = EncodeDateTime(2011, 3, 28, 14, 5, 9);
    // 1e-9 of a day is about 0.09 ms, tight enough to notice an error of one millisecond.
    EXPECT_NEAR(*ParseDateTimeMs("2011-03-28 14:05:09.120"), base + 0.120 * kSecond, 1e-9);
    EXPECT_NEAR(*ParseDateTimeMs("2011-03-28 14:05:09"), base, 1e-9);
    // The digits are a count and not a decimal fraction: ".5" is 5 ms, not half a second.
    EXPECT_NEAR(*ParseDateTimeMs("2011-03-28 14:05:09.5"), base + 0.005 * kSecond, 1e-9);
    EXPECT_FALSE(ParseDateTimeMs("2011-03-28 14:05:09.").has_value());
    EXPECT_FALSE(ParseDateTimeMs("2011-03-28 14:05:09.12x").has_value());
    EXPECT_FALSE(ParseDateTimeMs("bad.120").has_value());
    EXPECT_EQ(FormatDateTimeMs(*ParseDateTimeMs("2011-03-28 14:05:09.120")), "2011-03-28 14:05:09.120");
}

TEST(TimeTolerances, SameFileTimeAllowsTwoSecondsAndOneHourShift) {
    const DateTime t = EncodeDateTime(2020, 6, 1, 12);
    struct Case {
        double seconds;
        bool same;
    };
    // A gap passes when it is near 0 s or near 3600 s: 3601.9 is 1.9 s from the hour and passes,
    // 3602.5 is 2.5 s away and 3597 is 3 s away, so both fail.
    const Case cases[] = {{0, true},    {1.5, true},    {3, false},      {3599.5, true},
                          {3600, true}, {3601.9, true}, {3602.5, false}, {3597, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(SameFileTime(t, t + c.seconds * kSecond), c.same) << c.seconds << " s";
        EXPECT_EQ(SameFileTime(t + c.seconds * kSecond, t), c.same) << c.seconds << " s reversed";
        EXPECT_EQ(DifferentFileTime(t, t + c.seconds * kSecond), !c.same) << c.seconds << " s";
    }
    EXPECT_TRUE(WithinTwoSeconds(t, t + 1.9 * kSecond));
    EXPECT_FALSE(WithinTwoSeconds(t, t + 3600 * kSecond));
    EXPECT_TRUE(SameDateTime(t, t + 0.5 * kSecond));
    EXPECT_FALSE(SameDateTime(t, t + 1 * kSecond));
    EXPECT_TRUE(NewerByMoreThanASecond(t, t + 1.5 * kSecond));
    EXPECT_FALSE(NewerByMoreThanASecond(t, t + 0.5 * kSecond));
    // The comparison is signed: it asks whether the second time is newer, so a first time 5 s
    // ahead gives false.
    EXPECT_FALSE(NewerByMoreThanASecond(t + 5 * kSecond, t));
}

TEST(FormatAge, WritesNonZeroPartsAndMarksThePast) {
    const DateTime now = EncodeDateTime(2020, 6, 1, 12);
    EXPECT_EQ(FormatAge(now + (86400 + 3600 + 60 + 1) * kSecond, false, now), "1d 1h 1m 1s");
    EXPECT_EQ(FormatAge(now, false, now), "0s");
    EXPECT_EQ(FormatAge(now + 7200 * kSecond, false, now), "2h");
    // 86405 s is one day and 5 s; the zero hours and minutes between them are left out.
    EXPECT_EQ(FormatAge(now + 86405 * kSecond, false, now), "1d 5s");
    EXPECT_EQ(FormatAge(now - 3600 * kSecond, true, now), "1h ago");
    // The flag decides how a past time reads: "1h ago" with true, "<expired>" with false.
    EXPECT_EQ(FormatAge(now - 3600 * kSecond, false, now), "<expired>");
    EXPECT_EQ(FormatAge(0, false, now), "<expired>");
    EXPECT_FALSE(FormatAge(INFINITY, true, now).empty());
    EXPECT_FALSE(FormatAge(NAN, true, now).empty());
}

TEST(Now, IsTheLocalClock) {
    const DateTime now = Now();
    EXPECT_GT(now, EncodeDateTime(2020, 1, 1));
    EXPECT_LT(now, EncodeDateTime(2200, 1, 1));
}

}  // namespace
}  // namespace pellwick
