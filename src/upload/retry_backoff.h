// When to send a request again that did not get through, and when to stop trying.
#pragma once

#include <chrono>
#include <optional>

namespace pellwick::upload {

// The waits start at half a second and double up to 30 s; once the requests have failed for the stated
// time (counted from the first failure of the series), there is no further attempt.
class RetryBackoff {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kFirstWait{500};
    static constexpr std::chrono::milliseconds kLongestWait{30000};

    explicit RetryBackoff(std::chrono::milliseconds retryFor) : retryFor_(retryFor) {}

    // After a failed attempt that ended at `now`: how long to wait before the next one, never past the
    // end of the retry time; none when that time is used up.
    std::optional<std::chrono::milliseconds> AfterFailure(Clock::time_point now);
    // An attempt got through (or the user paused): the next failure starts a new series.
    void Reset();
    std::chrono::milliseconds RetryFor() const { return retryFor_; }

  private:
    std::chrono::milliseconds retryFor_;
    std::optional<Clock::time_point> firstFailure_;
    std::chrono::milliseconds nextWait_ = kFirstWait;
};

}  // namespace pellwick::upload
