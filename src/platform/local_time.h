// Wall-clock conversions: Unix times to local date-time values (days since 1899-12-30) and back.
#pragma once

namespace pellwick::platform {

// Seconds by which local time is ahead of UTC right now (daylight saving included).
long CurrentUtcOffsetSeconds();

// A Unix time as a local date-time value, using the UTC offset in force now (not the one at that time),
// so that every file time shifts together across a daylight-saving change.
// 0 when the result falls outside the years 1800 to 3000.
double UnixTimeToLocalDays(double unixSeconds);
// As above with an offset the caller took once from CurrentUtcOffsetSeconds: for many times at once, as
// each look-up of the offset takes the C library's time-zone lock.
double UnixTimeToLocalDays(double unixSeconds, long utcOffsetSeconds);

// The inverse of UnixTimeToLocalDays, with the same offset in force now.
double LocalDaysToUnixTime(double localDays);

// The current local wall-clock time as a date-time value, with milliseconds.
double NowLocalDays();

}  // namespace pellwick::platform
