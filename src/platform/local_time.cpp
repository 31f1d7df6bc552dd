// Local time conversions on POSIX: the offset comes from localtime_r's tm_gmtoff.
#include "platform/local_time.h"

#include <sys/time.h>

#include <ctime>

namespace pellwick::platform {
namespace {

// Shifts Unix seconds by the UTC offset, then scales and re-bases them to days; the way back
// undoes this in reverse order. A round trip is therefore exact, up to rounding, only while the
// offset stays the same.
constexpr double kUnixEpochInDays = 25569.0;  // 1970-01-01 counted from 1899-12-30
constexpr double kSecondsPerDay = 86400.0;
constexpr double kFirstDayOf1800 = -36522.0;  // 1800-01-01
constexpr double kFirstDayOf3001 = 402134.0;  // 3001-01-01

}  // namespace

long CurrentUtcOffsetSeconds() {
    time_t now = time(nullptr);
    struct tm local {};
    // When the conversion fails, local time is taken to be UTC.
    if (!localtime_r(&now, &local))
        return 0;
    return local.tm_gmtoff;
}

double UnixTimeToLocalDays(double unixSeconds) {
    return UnixTimeToLocalDays(unixSeconds, CurrentUtcOffsetSeconds());
}

double UnixTimeToLocalDays(double unixSeconds, long utcOffsetSeconds) {
    double days = (unixSeconds + static_cast<double>(utcOffsetSeconds)) / kSecondsPerDay + kUnixEpochInDays;
    // The upper bound is exclusive, so all of 3000-12-31 still passes, whatever the time of day.
    if (days < kFirstDayOf1800 || days >= kFirstDayOf3001)
        return 0;
    return days;
}

double LocalDaysToUnixTime(double localDays) {
    // With an offset of 3600, 25569.5 gives 43200 - 3600 = 39600.
    return (localDays - kUnixEpochInDays) * kSecondsPerDay - static_cast<double>(CurrentUtcOffsetSeconds());
}

double NowLocalDays() {
    struct timeval now {};
    gettimeofday(&now, nullptr);
    double seconds = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_usec) / 1e6;
    return (seconds + static_cast<double>(CurrentUtcOffsetSeconds())) / kSecondsPerDay + kUnixEpochInDays;
}

}  // namespace pellwick::platform
