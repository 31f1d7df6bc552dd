// The file-stat string of the agent: server path "|" size "|" modification time in the server's clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/date_time.h"

namespace pellwick {

struct TFileStat {
    std::string path;  // as the agent used it, "/" separators
    std::int64_t size = 0;
    DateTime modified = 0;  // server's local time
};

// "path|size|yyyy-mm-dd hh:nn:ss": the form the agent compares as a whole text.
std::string FormatFileStat(std::string_view path, std::int64_t size, DateTime modified);
std::string FormatFileStat(const TFileStat& stat);
// Parts split at "|" and trimmed; empty when there are not three parts or size or time do not read.
std::optional<TFileStat> ParseFileStat(std::string_view text);

}  // namespace pellwick
