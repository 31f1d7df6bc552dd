// File sizes and last-write times through stat/utimensat, with nanosecond times.
#include "platform/file_times.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>

#include "platform/local_time.h"

namespace pellwick::platform {

std::optional<FileFacts> ReadFileFacts(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return std::nullopt;
    FileFacts facts;
    facts.size = static_cast<int64_t>(info.st_size);
    facts.isDirectory = S_ISDIR(info.st_mode);
    facts.modifiedLocalDays = UnixTimeToLocalDays(static_cast<double>(info.st_mtim.tv_sec) +
                                                  static_cast<double>(info.st_mtim.tv_nsec) / 1e9);
    return facts;
}

double FileModifiedLocalDays(const std::string& path) {
    auto facts = ReadFileFacts(path);
    return facts ? facts->modifiedLocalDays : 0;
}

int64_t FileSizeOrZero(const std::string& path) {
    auto facts = ReadFileFacts(path);
    return facts ? facts->size : 0;
}

bool SetFileModifiedLocalDays(const std::string& path, double localDays) {
    // Rounded to whole milliseconds: that is what the stored date-times carry, and it keeps the
    // value read back equal to the value set.
    double milliseconds = std::round(LocalDaysToUnixTime(localDays) * 1000.0);
    long long wholeSeconds = static_cast<long long>(std::floor(milliseconds / 1000.0));
    long long restMs = static_cast<long long>(milliseconds) - wholeSeconds * 1000;
    struct timespec times[2]{};
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(wholeSeconds);
    times[1].tv_nsec = static_cast<long>(restMs * 1000000);
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

}  // namespace pellwick::platform
