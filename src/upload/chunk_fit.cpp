// Searching the largest chunk whose body fits the host's limits.
#include "upload/chunk_fit.h"

#include <algorithm>
#include <limits>

#include "common/base64.h"

namespace pellwick::upload {
namespace {

constexpr std::int64_t kStreamSlack = 2048;
// Below this a request costs more in round trips than any host's limit can ask for.
constexpr std::int64_t kSmallestChunkSize = 4096;

}  // namespace

std::int64_t ChunkBodyBound(std::int64_t chunkSize) {
    return static_cast<std::int64_t>(
        Base64LinesLength(static_cast<std::size_t>(chunkSize + chunkSize / 8 + kStreamSlack)));
}

std::int64_t FittedChunkSize(const ServerLimits& limits, std::int64_t projectChunkSize) {
    const std::int64_t largest = projectChunkSize > 0 ? projectChunkSize : kLargestChunkSize;
    std::int64_t budget = std::numeric_limits<std::int64_t>::max();
    if (limits.postMaxSize > 0) {
        budget = limits.postMaxSize / 2;
    }
    if (limits.memoryLimit > 0) {
        budget = std::min(budget, limits.memoryLimit / 4);
    }
    if (ChunkBodyBound(largest) <= budget) {
        return largest;
    }
    // The bound grows with the chunk, so the largest chunk that fits is found by halving the range.
    std::int64_t fits = 0;
    std::int64_t tooLarge = largest;
    while (tooLarge - fits > 1) {
        const std::int64_t middle = fits + (tooLarge - fits) / 2;
        (ChunkBodyBound(middle) <= budget ? fits : tooLarge) = middle;
    }
    return std::max(fits, std::min(largest, kSmallestChunkSize));
}

}  // namespace pellwick::upload
