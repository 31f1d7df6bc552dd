// The wait a Retry-After field names: seconds, an HTTP date, or nothing the program can read.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "serverlink/retry_after.h"

namespace pellwick {
namespace {

using std::chrono::seconds;

TEST(RetryAfterTest, SecondsOrAnHttpDateGiveTheWait) {
    // Sun, 06 Nov 1994 08:49:37 GMT
    const std::chrono::system_clock::time_point now{seconds(784111777)};
    struct Case {
        const char* value;
        std::optional<seconds> wait;
    };
    const Case cases[] = {
        {"2", seconds(2)},
        {" 120 ", seconds(120)},
        {"0", seconds(0)},
        {"Sun, 06 Nov 1994 08:50:07 GMT", seconds(30)},
        {"Mon, 07 Nov 1994 08:49:37 GMT", seconds(86400)},
        // A date that has passed: go again at once.
        {"Sun, 06 Nov 1994 08:49:30 GMT", seconds(0)},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"1.5", std::nullopt},
        {"soon", std::nullopt},
        {"Sun, 31 Nov 1994 08:49:37 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 25:49:37 GMT", std::nullopt},
        {"Sun, 06 Foo 1994 08:49:37 GMT", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(RetryAfterWait(c.value, now), c.wait);
    }
}

TEST(RetryAfterTest, OnlyTooManyRequestsAndUnavailableAskToWait) {
    EXPECT_TRUE(ServerAsksToWait(429));
    EXPECT_TRUE(ServerAsksToWait(503));
    for (const int status : {0, 200, 404, 500, 502, 504}) {
        EXPECT_FALSE(ServerAsksToWait(status)) << status;
    }
}

}  // namespace
}  // namespace pellwick
