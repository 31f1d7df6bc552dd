// Date-time values: calendar conversion, fixed formats, the parser and the time tolerances.
#include "common/date_time.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/local_time.h"

namespace pellwick {
namespace {

// Dates are held as a count of days with the time of day as the fraction, and everything here
// converts to, from or between such values. Encoding and decoding go through a calendar day number
// based on 1970, shifted by kUnixEpochDays. The formatters decode first and print fixed-width
// fields, while the parser reads fields, validates them and only then encodes. The comparisons
// work on the raw difference with tolerances, because fractions of a day are rarely exact.
constexpr long long kMsPerDay = 86400000LL;
// 1970-01-01 as a date-time value.
constexpr long long kUnixEpochDays = 25569;

// Days since 1970-01-01 of a proleptic Gregorian date.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // Counts years from March, so the leap day falls at the end of a year and month lengths follow
    // one formula. January and February therefore belong to the year before.
    y -= m <= 2;
    // An era is 400 years, or 146097 days. Subtracting 399 first makes the division round down for
    // negative years: -1 gives era -1, not 0.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the number of days from 0000-03-01 to 1970-01-01. For 1970-01-01 itself, era 4
    // gives 584388 and doe is 135080, so the result is 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of DaysFromCivil, with the same March-based year.
void CivilFromDays(long long z, int& year, int& month, int& day) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Removes the leap days counted so far, so that dividing by 365 gives the year within the era,
    // 0 to 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // Turns the March-based month back: 0 is March and 10 is January, which belongs to the next
    // calendar year, hence the addition below.
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month indexes the table directly, so it must be 1 to 12.
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The difference in whole-and-fractional seconds, in single precision as the tolerances were tuned.
float SecondsApart(DateTime a, DateTime b) {
    return static_cast<float>(std::fabs(a - b) * 86400.0);
}

// Reads 1 to maxDigits decimal digits at pos.
bool ReadNumber(std::string_view text, std::size_t& pos, int maxDigits, int& value) {
    const std::size_t start = pos;
    while (pos < text.size() && pos - start < static_cast<std::size_t>(maxDigits) && text[pos] >= '0' &&
           text[pos] <= '9') {
        ++pos;
    }
    // Fails when there is no digit, and also when more digits follow the limit: "20245" is refused
    // as a four-digit year instead of being split. The position may have moved even on failure.
    if (pos == start || (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')) {
        return false;
    }
    std::from_chars(text.data() + start, text.data() + pos, value);
    return true;
}

bool Expect(std::string_view text, std::size_t& pos, char c) {
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

void SkipBlanks(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

bool IsValidDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    // The month is checked before DaysInMonth uses it as an index, so this order must stay.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 &&
           second >= 0 && second <= 59 && millisecond >= 0 && millisecond <= 999;
}

DateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    const double days = static_cast<double>(
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kUnixEpochDays);
    // The fraction is milliseconds since midnight over those in a day: 06:00 on 1970-01-01 gives
    // 25569.25.
    const double fraction = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) / kMsPerDay;
    // Before 1899-12-30 the time of day still counts forward from midnight of the (negative) day.
    return days >= 0 ? days + fraction : days - fraction;
}

DateTimeParts DecodeDateTime(DateTime t) {
    // Infinity and NaN cannot be converted to an integer, so they yield default parts.
    if (!std::isfinite(t)) {
        return {};
    }
    long long days = static_cast<long long>(std::trunc(t));
    long long ms = std::llround(std::fabs(t - static_cast<double>(days)) * kMsPerDay);
    // Rounding can reach a full day: 45000.999999999 rounds to 86400000 ms and becomes midnight of
    // day 45001, instead of showing hour 24.
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        days += t >= 0 ? 1 : -1;
    }
    DateTimeParts parts;
    CivilFromDays(days - kUnixEpochDays, parts.year, parts.month, parts.day);
    parts.hour = static_cast<int>(ms / 3600000);
    parts.minute = static_cast<int>(ms / 60000 % 60);
    parts.second = static_cast<int>(ms / 1000 % 60);
    parts.millisecond = static_cast<int>(ms % 1000);
    return parts;
}

DateTime Now() {
    return platform::NowLocalDays();
}

std::string FormatDateTimeMs(DateTime t) {
    const DateTimeParts p = DecodeDateTime(t);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", p.year, p.month, p.day, p.hour,
                  p.minute, p.second, p.millisecond);
    return buffer;
}

std::string FormatDateTimeSec(DateTime t) {
    const DateTimeParts p = DecodeDateTime(t);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                  p.minute, p.second);
    return buffer;
}

// Fields are zero-padded, so for four-digit years the text sorts in time order, as in
// "20240305_140709_042".
std::string FormatCompactTimestamp(DateTime t) {
    const DateTimeParts p = DecodeDateTime(t);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d_%02d%02d%02d_%03d", p.year, p.month, p.day, p.hour,
                  p.minute, p.second, p.millisecond);
    return buffer;
}

std::optional<DateTime> ParseDateTime(std::string_view input) {
    std::string text(input);
    // Lets the ISO form "2024-03-05T14:07" take the same path as one with a blank.
    for (char& c : text) {
        if (c == 'T') {
            c = ' ';
        }
    }
    std::size_t pos = 0;
    SkipBlanks(text, pos);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!ReadNumber(text, pos, 4, year) || !Expect(text, pos, '-') || !ReadNumber(text, pos, 2, month) ||
        !Expect(text, pos, '-') || !ReadNumber(text, pos, 2, day)) {
        return std::nullopt;
    }
    SkipBlanks(text, pos);
    // A date alone is accepted and means midnight.
    if (pos < text.size()) {
        if (!ReadNumber(text, pos, 2, hour) || !Expect(text, pos, ':') || !ReadNumber(text, pos, 2, minute)) {
            return std::nullopt;
        }
        // Seconds are optional, but a second colon makes them required: "14:07" passes and
        // "14:07:" fails.
        if (Expect(text, pos, ':') && !ReadNumber(text, pos, 2, second)) {
            return std::nullopt;
        }
        SkipBlanks(text, pos);
        // The length test comes first, so both letters can be read without passing the end.
        if (pos + 2 <= text.size() && Upper(text[pos + 1]) == 'M' &&
            (Upper(text[pos]) == 'A' || Upper(text[pos]) == 'P')) {
            const bool pm = Upper(text[pos]) == 'P';
            if (hour < 1 || hour > 12) {
                return std::nullopt;
            }
            // 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13.
            hour = hour % 12 + (pm ? 12 : 0);
            pos += 2;
            SkipBlanks(text, pos);
        }
        if (pos != text.size()) {
            return std::nullopt;
        }
    }
    // Range checks wait until the 12-hour conversion is done. "2023-02-29" and "25:00" have the
    // right shape and are refused here.
    if (!IsValidDateTime(year, month, day, hour, minute, second)) {
        return std::nullopt;
    }
    return EncodeDateTime(year, month, day, hour, minute, second);
}

std::optional<DateTime> ParseDateTimeMs(std::string_view text) {
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos) {
        return ParseDateTime(text);
    }
    const std::optional<DateTime> whole = ParseDateTime(text.substr(0, dot));
    const std::string_view digits = text.substr(dot + 1);
    if (!whole || digits.empty() || digits.size() > 9) {
        return std::nullopt;
    }
    long milliseconds = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), milliseconds);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return *whole + static_cast<double>(milliseconds) / kMsPerDay;
}

bool SameDateTime(DateTime a, DateTime b) {
    // The tolerance is in days: 0.00001 is 0.864 seconds.
    return std::fabs(a - b) < 0.00001;
}

bool WithinTwoSeconds(DateTime a, DateTime b) {
    return SecondsApart(a, b) < 2.0f;
}

bool SameFileTime(DateTime a, DateTime b) {
    const float seconds = SecondsApart(a, b);
    // Also accepts times one hour apart, as a daylight saving shift produces, with the same
    // two-second margin: 3601 seconds apart is the same time, 3605 is not.
    return seconds < 2.0f || (seconds > 3598.0f && seconds < 3602.0f);
}

bool DifferentFileTime(DateTime a, DateTime b) {
    return !SameFileTime(a, b);
}

bool NewerByMoreThanASecond(DateTime a, DateTime b) {
    // Here b is the newer one, so swapping the arguments changes the answer.
    return b > a && SecondsApart(a, b) > 1.0f;
}

std::string FormatAge(DateTime t, bool allowPast) {
    return FormatAge(t, allowPast, Now());
}

std::string FormatAge(DateTime t, bool allowPast, DateTime now) {
    // Single precision holds whole seconds exactly up to 16777216, about 194 days; longer ages may
    // be off by some seconds.
    float difference = static_cast<float>((t - now) * 86400.0);
    // Keeps absurd inputs (a missing date, infinity) printable instead of overflowing the conversion.
    if (std::isnan(difference)) {
        difference = 0;
    }
    difference = std::clamp(difference, -1.0e15f, 1.0e15f);
    const long long seconds = static_cast<long long>(std::trunc(difference));
    // Truncation goes toward zero, so a time less than a second ago counts as 0 and is not yet
    // expired.
    if (!allowPast && seconds < 0) {
        return "<expired>";
    }
    long long rest = std::llabs(seconds);
    const long long days = rest / 86400;
    rest %= 86400;
    const long long hours = rest / 3600;
    rest %= 3600;
    const long long minutes = rest / 60;
    rest %= 60;
    std::string result;
    const auto part = [&result](long long value, const char* unit) {
        result += std::to_string(value) + unit;
    };
    if (days != 0) {
        part(days, "d ");
    }
    if (hours != 0) {
        part(hours, "h ");
    }
    if (minutes != 0) {
        part(minutes, "m ");
    }
    // Zero units are left out, so 90005 seconds gives "1d 1h 5s". When all are zero, "0s" is
    // written, which also guarantees a trailing blank for pop_back to remove.
    if (rest != 0 || result.empty()) {
        part(rest, "s ");
    }
    result.pop_back();
    if (seconds < 0) {
        result += " ago";
    }
    return result;
}

}  // namespace pellwick
