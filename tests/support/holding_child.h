// A forked child process that takes something (a lock, a mutex) and holds it until it is killed.
#pragma once

#include <sys/types.h>

#include <functional>

namespace pellwick::testing {

class HoldingChild {
  public:
    // Runs take() in a forked child, which then waits to be killed; the parent waits for take()'s result.
    explicit HoldingChild(const std::function<bool()>& take);
    ~HoldingChild();
    HoldingChild(const HoldingChild&) = delete;
    HoldingChild& operator=(const HoldingChild&) = delete;

    // Whether the child took it; false also when the child could not be started.
    bool Took() const { return took_; }
    pid_t ProcessId() const { return pid_; }
    // Kills the child and waits for it, so that everything it held is released.
    void Kill();

  private:
    pid_t pid_ = -1;
    bool took_ = false;
};

}  // namespace pellwick::testing
