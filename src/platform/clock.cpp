// The system's clock.
#include "platform/clock.h"

#include <thread>

namespace pellwick::platform {
namespace {

class SteadyClock final : public Clock {
  public:
    void SleepFor(std::chrono::milliseconds duration) const override {
        std::this_thread::sleep_for(duration);
    }
};

}  // namespace

const Clock& SystemClock() {
    static const SteadyClock clock;
    return clock;
}

}  // namespace pellwick::platform
