// The stall rule of a request: less than one byte a second, either way, over the last stated time.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <utility>

namespace pellwick {

// Fed the bytes moved so far whenever libcurl reports progress (at least once a second, also while the
// line is silent). A byte every few seconds is no progress: it would keep a request alive for hours.
class StallWatch {
  public:
    using Clock = std::chrono::steady_clock;

    StallWatch() = default;
    // 0 or less: never stalls.
    explicit StallWatch(std::chrono::milliseconds limit) : limit_(limit) {}

    // True when the bytes moved in the last `limit` came to less than one a second.
    bool Stalled(Clock::time_point now, std::int64_t moved);

  private:
    std::chrono::milliseconds limit_{0};
    // (time, bytes moved by then), oldest first; the first is the newest that is at least `limit` old.
    std::deque<std::pair<Clock::time_point, std::int64_t>> samples_;
};

}  // namespace pellwick
