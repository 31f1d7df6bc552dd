// The seam between code that waits and time: the system's clock, or a test's that lets no real time pass.
#pragma once

#include <chrono>

namespace pellwick::platform {

class Clock {
  public:
    virtual ~Clock() = default;
    // Returns once the time has passed on this clock.
    virtual void SleepFor(std::chrono::milliseconds duration) const = 0;
};

// Waits the real time.
const Clock& SystemClock();

}  // namespace pellwick::platform
