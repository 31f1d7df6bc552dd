// igzip's streams inflate with zlib to their input, however the input is fed.
#include "common/fast_deflater.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "common/zlib_codec.h"

namespace pellwick {
namespace {

TEST(FastestDeflater, InflatesToTheInputHoweverItIsCut) {
    std::string mixed;
    for (int i = 0; i < 20000; ++i) {
        mixed += "<td>" + std::to_string(i * 7919 % 10007) + "</td>";
    }
    std::uint32_t state = 5;
    for (int i = 0; i < 300000; ++i) {
        state = state * 1103515245u + 12345u;
        mixed += static_cast<char>(state >> 24);
    }
    FastestDeflater deflater;
    std::string out;
    // One deflater for every row: its state is reused from stream to stream.
    for (const std::string& data : {mixed, std::string(), std::string("hello"), mixed.substr(1000, 262144)}) {
        for (const std::size_t piece : {std::size_t{1000}, std::size_t{32768}, data.size() + 1}) {
            ASSERT_TRUE(deflater.Begin(data.size(), out));
            for (std::size_t offset = 0; offset < data.size(); offset += piece) {
                ASSERT_TRUE(deflater.Add(std::string_view(data).substr(offset, piece)));
            }
            const std::optional<std::size_t> size = deflater.Finish();
            ASSERT_TRUE(size.has_value()) << data.size() << " in pieces of " << piece;
            EXPECT_TRUE(InflateZlib(out.substr(0, *size)) == data)
                << data.size() << " in pieces of " << piece;
        }
    }
}

TEST(FastestDeflater, FailsWhenTheInputIsNotTheAnnouncedSize) {
    FastestDeflater deflater;
    std::string out;
    ASSERT_TRUE(deflater.Begin(5, out));
    EXPECT_FALSE(deflater.Add("too long"));
    ASSERT_TRUE(deflater.Begin(5, out));
    ASSERT_TRUE(deflater.Add("abc"));
    EXPECT_FALSE(deflater.Finish().has_value());
    ASSERT_TRUE(deflater.Begin(5, out));
    ASSERT_TRUE(deflater.Add("abcde"));
    const std::optional<std::size_t> size = deflater.Finish();
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(InflateZlib(out.substr(0, *size)), "abcde");
}

}  // namespace
}  // namespace pellwick
