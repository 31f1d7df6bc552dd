// A file's size and last-write time as the program counts them, and setting the time of a written file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pellwick::platform {

struct FileFacts {
    int64_t size = 0;
    // Last-write time as a local date-time value; 0 outside the years 1800 to 3000.
    double modifiedLocalDays = 0;
    bool isDirectory = false;
};

// Follows symbolic links; nullopt when the path cannot be examined.
[[nodiscard]] std::optional<FileFacts> ReadFileFacts(const std::string& path);

// Last-write time as a local date-time value; 0 when the file cannot be read or the year is out of range.
[[nodiscard]] double FileModifiedLocalDays(const std::string& path);

// Size in bytes; 0 when the file is not found.
[[nodiscard]] int64_t FileSizeOrZero(const std::string& path);

// Sets the last-write time from a local date-time value (same offset rule as reading), to the millisecond.
// The access time is left alone. False when the time could not be set.
[[nodiscard]] bool SetFileModifiedLocalDays(const std::string& path, double localDays);

}  // namespace pellwick::platform
