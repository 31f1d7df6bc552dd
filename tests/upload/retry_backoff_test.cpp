// The waits between attempts at a request that does not get through, on a clock moved by hand.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

#include "upload/retry_backoff.h"

namespace pellwick::upload {
namespace {

using std::chrono::milliseconds;
using Clock = RetryBackoff::Clock;

// Fails at once after every wait, as against a refused connection; the waits until there is none.
std::vector<milliseconds> WaitsUntilGivingUp(RetryBackoff& retry, Clock::time_point start) {
    std::vector<milliseconds> waits;
    Clock::time_point now = start;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::optional<milliseconds> wait = retry.AfterFailure(now);
        if (!wait) {
            break;
        }
        waits.push_back(*wait);
        now += *wait;
    }
    return waits;
}

TEST(RetryBackoffTest, WaitsDoubleFromHalfASecondToThirtyAndStopAtTheRetryTime) {
    struct Case {
        const char* name;
        milliseconds retryFor;
        std::vector<milliseconds> waits;
    };
    const Case cases[] = {
        {"no_retry", milliseconds(0), {}},
        {"three_seconds", milliseconds(3000), {milliseconds(500), milliseconds(1000), milliseconds(1500)}},
        {"two_minutes",
         milliseconds(120000),
         {milliseconds(500), milliseconds(1000), milliseconds(2000), milliseconds(4000), milliseconds(8000),
          milliseconds(16000), milliseconds(30000), milliseconds(30000), milliseconds(28500)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RetryBackoff retry(c.retryFor);
        EXPECT_EQ(WaitsUntilGivingUp(retry, Clock::time_point{}), c.waits);
    }
}

TEST(RetryBackoffTest, TheTimeCountsFromTheFirstFailureAndAResetStartsANewSeries) {
    RetryBackoff retry(milliseconds(10000));
    const Clock::time_point start = Clock::time_point{} + std::chrono::hours(1);
    EXPECT_EQ(retry.AfterFailure(start), milliseconds(500));
    // A slow attempt (a time-out) uses up the time as well.
    EXPECT_EQ(retry.AfterFailure(start + milliseconds(9000)), milliseconds(1000));
    EXPECT_EQ(retry.AfterFailure(start + milliseconds(10000)), std::nullopt);
    retry.Reset();
    EXPECT_EQ(retry.AfterFailure(start + milliseconds(60000)), milliseconds(500));
    EXPECT_EQ(retry.AfterFailure(start + milliseconds(60500)), milliseconds(1000));
}

}  // namespace
}  // namespace pellwick::upload
