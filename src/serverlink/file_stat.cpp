// The file-stat string of the agent, written and read.
#include "serverlink/file_stat.h"

#include <charconv>
#include <vector>

#include "common/text.h"

namespace pellwick {

// Writes and reads the agent's one-line description of a file. Reading is strict, so a caller gets
// either a complete stat or nothing.
std::string FormatFileStat(std::string_view path, std::int64_t size, DateTime modified) {
    return std::string(path) + "|" + std::to_string(size) + "|" + FormatDateTimeSec(modified);
}

std::string FormatFileStat(const TFileStat& stat) {
    return FormatFileStat(stat.path, stat.size, stat.modified);
}

std::optional<TFileStat> ParseFileStat(std::string_view text) {
    const std::vector<std::string> parts = Explode(text, "|", true);
    if (parts.size() != 3) {
        return std::nullopt;
    }
    TFileStat stat;
    stat.path = parts[0];
    const std::string& size = parts[1];
    // from_chars stops quietly at the first character it cannot use, so "12kb" would pass as 12
    // without the check of the end pointer. An empty size already comes back as an error.
    const auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), stat.size);
    if (error != std::errc() || end != size.data() + size.size()) {
        return std::nullopt;
    }
    const std::optional<DateTime> modified = ParseDateTime(parts[2]);
    if (!modified) {
        return std::nullopt;
    }
    stat.modified = *modified;
    return stat;
}

}  // namespace pellwick
