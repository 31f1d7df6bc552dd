// The doubling waits between attempts, the server's own waits, and the end of the retry time.
#include "upload/retry_backoff.h"

#include <algorithm>

namespace pellwick::upload {

std::optional<std::chrono::milliseconds> RetryBackoff::TimeLeft(Clock::time_point now) {
    if (!firstFailure_) {
        firstFailure_ = now;
    }
    const auto failingFor = std::chrono::duration_cast<std::chrono::milliseconds>(now - *firstFailure_);
    if (failingFor >= retryFor_) {
        return std::nullopt;
    }
    return retryFor_ - failingFor;
}

std::optional<std::chrono::milliseconds> RetryBackoff::AfterFailure(Clock::time_point now) {
    const std::optional<std::chrono::milliseconds> left = TimeLeft(now);
    if (!left) {
        return std::nullopt;
    }
    const std::chrono::milliseconds wait = std::min(nextWait_, *left);
    nextWait_ = std::min(nextWait_ * 2, kLongestWait);
    return wait;
}

std::optional<std::chrono::milliseconds> RetryBackoff::AfterPushback(
    Clock::time_point now, std::optional<std::chrono::milliseconds> serverWait) {
    const std::optional<std::chrono::milliseconds> left = TimeLeft(now);
    if (!left) {
        return std::nullopt;
    }
    if (serverWait) {
        // An attempt before the time the server named would only be refused again.
        if (*serverWait > *left) {
            return std::nullopt;
        }
        return *serverWait;
    }
    const std::chrono::milliseconds wait = std::min(nextPushbackWait_, *left);
    nextPushbackWait_ = std::min(nextPushbackWait_ * 2, kLongestPushbackWait);
    return wait;
}

void RetryBackoff::Reset() {
    firstFailure_.reset();
    nextWait_ = kFirstWait;
    nextPushbackWait_ = kFirstPushbackWait;
}

}  // namespace pellwick::upload
