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

}  // namespace pellwick
