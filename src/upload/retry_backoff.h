// When to send a request again that did not get through or was pushed back, and when to stop trying.
#pragma once

#include <chrono>
#include <optional>

namespace pellwick::upload {

// A request that did not get through waits from half a second, doubling up to 30 s; one the server pushed
// back (429, 503) waits what the server asked, else from 1 s doubling up to 60 s. Once the requests have
// failed for the stated time (counted from the first failure of the series, of either kind), there is no
// further attempt.
class RetryBackoff {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kFirstWait{500};
    static constexpr std::chrono::milliseconds kLongestWait{30000};
    static constexpr std::chrono::milliseconds kFirstPushbackWait{1000};
    static constexpr std::chrono::milliseconds kLongestPushbackWait{60000};

    explicit RetryBackoff(std::chrono::milliseconds retryFor) : retryFor_(retryFor) {}

    // After a failed attempt that ended at `now`: how long to wait before the next one, never past the
    // end of the retry time; none when that time is used up.
    std::optional<std::chrono::milliseconds> AfterFailure(Clock::time_point now);
    // The same after a reply that asks to wait; `serverWait` is its Retry-After, when it had one. None also
    // when the server's wait ends after the retry time.
    std::optional<std::chrono::milliseconds> AfterPushback(
        Clock::time_point now, std::optional<std::chrono::milliseconds> serverWait);
    // An attempt got through (or the user paused): the next failure starts a new series.
    void Reset();
    std::chrono::milliseconds RetryFor() const { return retryFor_; }

  private:
    // What is left of the retry time at `now`; none when it is used up.
    std::optional<std::chrono::milliseconds> TimeLeft(Clock::time_point now);

    std::chrono::milliseconds retryFor_;
    std::optional<Clock::time_point> firstFailure_;
    std::chrono::milliseconds nextWait_ = kFirstWait;
    std::chrono::milliseconds nextPushbackWait_ = kFirstPushbackWait;
};

}  // namespace pellwick::upload
