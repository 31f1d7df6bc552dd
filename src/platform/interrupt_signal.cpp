// SIGINT and SIGTERM turned into a flag with one-shot handlers.
#include "platform/interrupt_signal.h"

#include <signal.h>

namespace pellwick::platform {
namespace {

// Only lock-free atomics may be touched in a signal handler.
std::atomic<std::atomic<bool>*> target{nullptr};
std::atomic<bool> interrupted{false};
struct sigaction previousInt {};
struct sigaction previousTerm {};

void OnSignal(int) {
    // From now on either signal ends the process as if none had been caught.
    struct sigaction fallBack {};
    fallBack.sa_handler = SIG_DFL;
    sigemptyset(&fallBack.sa_mask);
    sigaction(SIGINT, &fallBack, nullptr);
    sigaction(SIGTERM, &fallBack, nullptr);
    interrupted.store(true);
    std::atomic<bool>* flag = target.load();
    if (flag != nullptr) {
        flag->store(true, std::memory_order_release);
    }
}

}  // namespace

InterruptAsFlag::InterruptAsFlag(std::atomic<bool>& flag) {
    static_assert(std::atomic<std::atomic<bool>*>::is_always_lock_free &&
                  std::atomic<bool>::is_always_lock_free);
    interrupted.store(false);
    target.store(&flag);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGINT, &action, &previousInt);
    sigaction(SIGTERM, &action, &previousTerm);
}

InterruptAsFlag::~InterruptAsFlag() {
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
    target.store(nullptr);
}

bool InterruptAsFlag::Interrupted() const {
    return interrupted.load();
}

}  // namespace pellwick::platform
