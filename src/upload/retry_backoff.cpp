// The doubling waits between attempts and the end of the retry time.
#include "upload/retry_backoff.h"

#include <algorithm>

namespace pellwick::upload {

std::optional<std::chrono::milliseconds> RetryBackoff::AfterFailure(Clock::time_point now) {
    if (!firstFailure_) {
        firstFailure_ = now;
    }
    const auto failingFor = std::chrono::duration_cast<std::chrono::milliseconds>(now - *firstFailure_);
    if (failingFor >= retryFor_) {
        return std::nullopt;
    }
    const std::chrono::milliseconds wait = std::min(nextWait_, retryFor_ - failingFor);
    nextWait_ = std::min(nextWait_ * 2, kLongestWait);
    return wait;
}

void RetryBackoff::Reset() {
    firstFailure_.reset();
    nextWait_ = kFirstWait;
}

}  // namespace pellwick::upload
