// The shared date-time value (days since 1899-12-30, local wall clock), its formats, parsers and tolerances.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pellwick {

// Days since 1899-12-30 00:00, the fraction being the time of day; 0 stands for a missing date.
using DateTime = double;

struct DateTimeParts {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// True when the fields name a real calendar date and time of day (years 1 to 9999).
bool IsValidDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                     int millisecond = 0);
// The fields are expected to be valid (see IsValidDateTime).
DateTime EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                        int millisecond = 0);
// Rounded to the nearest millisecond.
DateTimeParts DecodeDateTime(DateTime t);

// The local wall-clock time now, with milliseconds.
DateTime Now();

// "yyyy-mm-dd hh:nn:ss.zzz"
std::string FormatDateTimeMs(DateTime t);
// "yyyy-mm-dd hh:nn:ss"
std::string FormatDateTimeSec(DateTime t);
// "yyyymmdd_hhnnss_zzz", the stamp of UniqueTimestampName.
std::string FormatCompactTimestamp(DateTime t);

// "yyyy-mm-dd hh:nn:ss" ("T" accepted for the blank, 12-hour times with AM/PM); empty on anything else.
std::optional<DateTime> ParseDateTime(std::string_view text);
// ParseDateTime plus an optional "." and a whole number of milliseconds.
std::optional<DateTime> ParseDateTimeMs(std::string_view text);

// Below 0.00001 day apart.
bool SameDateTime(DateTime a, DateTime b);
// Below 2 seconds apart.
bool WithinTwoSeconds(DateTime a, DateTime b);
// Below 2 seconds apart, or between 3598 and 3602 seconds (the same time across a daylight-saving shift).
bool SameFileTime(DateTime a, DateTime b);
bool DifferentFileTime(DateTime a, DateTime b);
// b is later than a by more than one second.
bool NewerByMoreThanASecond(DateTime a, DateTime b);

// "1d 1h 1m 1s" from now to t; "<expired>" for a past t unless allowPast, which appends " ago".
std::string FormatAge(DateTime t, bool allowPast);
std::string FormatAge(DateTime t, bool allowPast, DateTime now);

}  // namespace pellwick
