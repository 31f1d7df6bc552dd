// The SHA-256 of a file's bytes (libsodium), as the agent reports it for a server file.
#pragma once

#include <optional>
#include <string>

namespace pellwick::platform {

// 64 lower-case hex digits; nullopt when the file cannot be read to its end.
[[nodiscard]] std::optional<std::string> FileSha256Hex(const std::string& path);

}  // namespace pellwick::platform
