// What tells one version of a file from the next, and why a file cannot be opened for reading.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pellwick::platform {

// Size, last-write time to the nanosecond and the file's identity on its device: a file written to or
// replaced by another one gets a different version.
struct FileVersion {
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    bool operator==(const FileVersion&) const = default;
};

// Follows symbolic links; nullopt when the path cannot be examined (for example, it is gone).
[[nodiscard]] std::optional<FileVersion> ReadFileVersion(const std::string& path);

// Empty when the file can be opened for reading; otherwise the system's reason ("Permission denied").
[[nodiscard]] std::string WhyNotReadable(const std::string& path);

}  // namespace pellwick::platform
