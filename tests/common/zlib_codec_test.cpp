// zlib and gzip streams: round trips, large inputs and damaged data.
#include "common/zlib_codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "support/gzip_of.h"

namespace pellwick {
namespace {

using testing::GzipOf;

TEST(ZlibCodec, RoundTripsSmallEmptyAndLargeData) {
    std::string large;
    // The counter is long long because the product reaches 299999 * 7919 = 2375692081, above the
    // largest 32-bit int.
    for (long long i = 0; i < 300000; ++i) {
        large += std::to_string(i * 7919 % 10007) + ";";
    }
    for (const std::string& data : {std::string(), std::string("hello"), large}) {
        const std::string packed = DeflateZlibFastest(data);
        ASSERT_GE(packed.size(), 2u);
        EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x78);  // zlib header
        EXPECT_EQ(InflateZlib(packed), data);
    }
}

TEST(ZlibCodec, RejectsDamagedOrTruncatedStreams) {
    const std::string packed = DeflateZlibFastest(std::string(10000, 'x') + "tail");
    // The first half is sound data, but the stream's end is missing, so no partial result may come
    // back.
    EXPECT_FALSE(InflateZlib(packed.substr(0, packed.size() / 2)).has_value());
    EXPECT_FALSE(InflateZlib("not zlib at all").has_value());
    // Empty input is not a stream, whereas packed empty data is one and has a header.
    EXPECT_FALSE(InflateZlib("").has_value());
}

TEST(ZlibCodec, InflatesGzip) {
    const std::string data = "compressed reply body\n";
    EXPECT_EQ(InflateGzip(GzipOf(data)), data);
    // The two wrappers are not interchangeable: a zlib stream is refused even though the data
    // packed in it is intact.
    EXPECT_FALSE(InflateGzip(DeflateZlibFastest(data)).has_value());
}

TEST(ZlibCodec, LimitedInflateStopsOncePastTheLimit) {
    const std::string data(1000000, 'a');
    const std::string packed = DeflateZlibFastest(data);
    // The limit is inclusive: 1000000 bytes pass with a limit of 1000000 and fail with 999999.
    EXPECT_EQ(InflateZlib(packed, data.size()).data, data);
    const InflateResult over = InflateZlib(packed, data.size() - 1);
    EXPECT_FALSE(over.data.has_value());
    EXPECT_TRUE(over.overLimit);
    const InflateResult gzipOver = InflateGzip(GzipOf(data), 1000);
    EXPECT_FALSE(gzipOver.data.has_value());
    EXPECT_TRUE(gzipOver.overLimit);
    // Both failures come without data; overLimit is what tells an oversized stream from a damaged
    // one.
    const InflateResult damaged = InflateZlib("not zlib at all", 1000);
    EXPECT_FALSE(damaged.data.has_value());
    EXPECT_FALSE(damaged.overLimit);
}

}  // namespace
}  // namespace pellwick
