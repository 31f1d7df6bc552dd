// A clock for tests: waiting on it takes no real time, and it remembers every wait.
#pragma once

#include <chrono>
#include <vector>

#include "platform/clock.h"

namespace pellwick::testing {

// For one thread at a time.
class TestClock final : public platform::Clock {
  public:
    void SleepFor(std::chrono::milliseconds duration) const override { waits_.push_back(duration); }
    // Every wait so far, in order.
    const std::vector<std::chrono::milliseconds>& Waits() const { return waits_; }

  private:
    mutable std::vector<std::chrono::milliseconds> waits_;
};

}  // namespace pellwick::testing
