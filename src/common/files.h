// File helpers with the program's tolerances: ages, sizes, copies, content comparison, atomic writes.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "common/date_time.h"
#include "common/result.h"
#include "platform/clock.h"
#include "platform/file_writer.h"

namespace pellwick {

// Reads and writes that another process may block are tried this often, this far apart.
inline constexpr int kFileRetryAttempts = 11;
inline constexpr std::chrono::milliseconds kFileRetryDelay{200};

// Runs the operation until it returns true, at most `attempts` times with `delay` on the clock between; its
// last result.
bool RetryFileOperation(const std::function<bool()>& operation, int attempts = kFileRetryAttempts,
                        std::chrono::milliseconds delay = kFileRetryDelay,
                        const platform::Clock& clock = platform::SystemClock());

// The last-write time as a local date-time; 0 when it cannot be read.
DateTime FileAgeOrZero(const std::string& path);
// 0 when the file is not found.
std::int64_t FileSizeOrZero(const std::string& path);
// A Unix file time as a local date-time with the offset in force now; 0 outside the years 1800 to 3000.
DateTime FileTimeToLocalDate(double unixSeconds);
// A regular file (a symbolic link followed to one) is there.
bool FileExists(const std::string& path);
// The file operations' errors read the path, ": " and the system's reason ("Permission denied").
// Succeeds when the file is absent or was deleted.
[[nodiscard]] Status DeleteIfExists(const std::string& path);
// Create the target's folder, then copy (replacing) / rename.
[[nodiscard]] Status CopyFileCreatingFolders(const std::string& source, const std::string& target);
[[nodiscard]] Status RenameCreatingFolders(const std::string& source, const std::string& target);
// Same size and same bytes.
bool SameFileContent(const std::string& a, const std::string& b);
// The source as one zlib stream at the fastest level; with replace the result takes the source's name.
[[nodiscard]] Status CompressFileZlib(const std::string& source, const std::string& target, bool replace);
// Judged from the first 1000 bytes.
bool IsBinaryFile(const std::string& path);
// The same judgement on a file's first bytes (up to 1000).
bool IsBinaryContent(std::string_view firstBytes);

// The whole file; empty when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);
// Writes what `write` puts out over the file's old bytes, then cuts the file to that length; creates it when
// missing.
// For files rewritten very often: emptying a file first makes ext4 write it to the disk when it is closed.
[[nodiscard]] Status OverwriteFileInPlace(const std::string& path,
                                          const std::function<void(std::ostream&)>& write);
// Writes to a temporary name in the same folder, flushes to disk and renames over the target,
// so a killed write never leaves a half-written file.
// The error reads the path, ": " and the system's reason ("No space left on device").
[[nodiscard]] Status WriteFileAtomically(const std::string& path, std::string_view bytes,
                                         const platform::FileWriter& writer = platform::SystemFileWriter());

}  // namespace pellwick
