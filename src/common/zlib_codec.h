// zlib and gzip streams in memory: upload bodies, compressed replies and compressed text files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pellwick {

// One zlib stream at the fastest compression level.
std::string DeflateZlibFastest(std::string_view data);
// Empty when the data is not one complete zlib / gzip stream.
std::optional<std::string> InflateZlib(std::string_view data);
std::optional<std::string> InflateGzip(std::string_view data);

// What an inflate with an output limit gives: the data, or none and whether the limit was the reason.
struct InflateResult {
    std::optional<std::string> data;
    bool overLimit = false;
};
// Stops as soon as the output would pass maxOutput bytes: a few kilobytes can unpack to gigabytes.
InflateResult InflateZlib(std::string_view data, std::size_t maxOutput);
InflateResult InflateGzip(std::string_view data, std::size_t maxOutput);

}  // namespace pellwick
