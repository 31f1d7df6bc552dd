// The chunk size fitted to a host's limits.
#include <gtest/gtest.h>

#include <string>

#include "upload/chunk_fit.h"

namespace pellwick::upload {
namespace {

// Checks FittedChunkSize() against a table of host limits and project settings. A row gives either
// the exact chunk size expected or, with `expected` at 0, a budget that the request body must fill
// as closely as whole bytes allow. In the rows, 0 for post_max_size and -1 for memory_limit stand
// for no limit.
ServerLimits Limits(std::int64_t postMaxSize, std::int64_t memoryLimit) {
    ServerLimits limits;
    limits.postMaxSize = postMaxSize;
    limits.memoryLimit = memoryLimit;
    return limits;
}

TEST(ChunkFit, TheChunkIsTheLargestWhoseBodyFitsHalfOfPostMaxSize) {
    struct Case {
        const char* name;
        ServerLimits limits;
        std::int64_t projectChunkSize;
        std::int64_t budget;    // the body's most; 0: the chunk is not cut
        std::int64_t expected;  // 0: the largest that fits the budget
    };
    // The budget is half of post_max_size, 8M giving 4M. In the memory_limit row 16M gives 4M, a
    // quarter, which is below the 32M that its post_max_size of 64M would allow. The last row
    // expects 4096 although its budget is 500, so its body is not held to the budget.
    const Case cases[] = {
        {"no limits, no setting", Limits(0, -1), 0, 0, kLargestChunkSize},
        {"a roomy host, no setting", Limits(std::int64_t{64} << 20, std::int64_t{512} << 20), 0, 0,
         kLargestChunkSize},
        {"a roomy host keeps the setting", Limits(std::int64_t{64} << 20, -1), 100000, 0, 100000},
        {"post_max_size 8M", Limits(std::int64_t{8} << 20, -1), 0, std::int64_t{4} << 20, 0},
        {"post_max_size 2M cuts a setting", Limits(std::int64_t{2} << 20, -1), std::int64_t{4} << 20,
         std::int64_t{1} << 20, 0},
        {"memory_limit 16M", Limits(std::int64_t{64} << 20, std::int64_t{16} << 20), 0, std::int64_t{4} << 20,
         0},
        {"a tiny post_max_size", Limits(1000, -1), 0, 500, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int64_t chunk = FittedChunkSize(c.limits, c.projectChunkSize);
        if (c.expected != 0) {
            EXPECT_EQ(chunk, c.expected);
            continue;
        }
        EXPECT_LE(ChunkBodyBound(chunk), c.budget);
        // Together with the check above, this pins the chunk to the largest that fits: one byte
        // more would go over the budget.
        EXPECT_GT(ChunkBodyBound(chunk + 1), c.budget);
    }
}

}  // namespace
}  // namespace pellwick::upload
