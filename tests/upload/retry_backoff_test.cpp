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

TEST(RetryBackoffTest, APushedBackRequestWaitsWhatTheServerAskedElseFromOneSecondToSixty) {
    RetryBackoff retry(milliseconds(300000));
    const Clock::time_point start = Clock::time_point{} + std::chrono::hours(1);
    std::vector<milliseconds> waits;
    Clock::time_point now = start;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::optional<milliseconds> wait = retry.AfterPushback(now, std::nullopt);
        ASSERT_TRUE(wait);
        waits.push_back(*wait);
        now += *wait;
    }
    EXPECT_EQ(waits, (std::vector<milliseconds>{milliseconds(1000), milliseconds(2000), milliseconds(4000),
                                                milliseconds(8000), milliseconds(16000), milliseconds(32000),
                                                milliseconds(60000), milliseconds(60000)}));
    retry.Reset();
    // The server's wait replaces the next one, and the series goes on where it was.
    EXPECT_EQ(retry.AfterPushback(start, milliseconds(2000)), milliseconds(2000));
    EXPECT_EQ(retry.AfterPushback(start + milliseconds(2000), std::nullopt), milliseconds(1000));
    // Never past the end of the retry time, which both kinds of failure use up; a server that asks for a
    // wait beyond it is not asked again before.
    EXPECT_EQ(retry.AfterFailure(start + milliseconds(3000)), milliseconds(500));
    EXPECT_EQ(retry.AfterPushback(start + milliseconds(298000), std::nullopt), milliseconds(2000));
    EXPECT_EQ(retry.AfterPushback(start + milliseconds(299000), milliseconds(1000)), milliseconds(1000));
    EXPECT_EQ(retry.AfterPushback(start + milliseconds(299000), milliseconds(1001)), std::nullopt);
    EXPECT_EQ(retry.AfterPushback(start + milliseconds(300000), milliseconds(0)), std::nullopt);
}

}  // namespace
}  // namespace pellwick::upload
