// Ctrl-C and SIGTERM as a request to stop, for work that has to tidy up before the process ends.
#pragma once

#include <atomic>

namespace pellwick::platform {

// While it lives, the first SIGINT or SIGTERM sets the flag instead of ending the process; the next one ends
// it as usual. One at a time; the handlers before it come back at its end.
class InterruptAsFlag {
  public:
    explicit InterruptAsFlag(std::atomic<bool>& flag);
    ~InterruptAsFlag();
    InterruptAsFlag(const InterruptAsFlag&) = delete;
    InterruptAsFlag& operator=(const InterruptAsFlag&) = delete;

    // A signal came since the start.
    bool Interrupted() const;
};

}  // namespace pellwick::platform
