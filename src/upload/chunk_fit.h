// The upload's chunk size: the project's setting or a large default, cut down to what the host accepts.
#pragma once

#include <cstdint>

#include "serverlink/server_limits.h"

namespace pellwick::upload {

// The largest chunk when the project sets none and the host allows it.
inline constexpr std::int64_t kLargestChunkSize = std::int64_t{8} << 20;

// The length of the Base64 lines of any chunk of this many bytes once compressed: the stream may grow past
// the chunk by an eighth and its headers, as the encoder reserves.
[[nodiscard]] std::int64_t ChunkBodyBound(std::int64_t chunkSize);

// The chunk size for a host with these limits: at most the project's chunk size when it sets one (above 0),
// else at most kLargestChunkSize, and small enough that a chunk's body stays within half of post_max_size
// (room for the other fields and a margin) and a quarter of memory_limit (the agent holds the body, its
// decoded and its inflated copy at once).
[[nodiscard]] std::int64_t FittedChunkSize(const ServerLimits& limits, std::int64_t projectChunkSize);

}  // namespace pellwick::upload
