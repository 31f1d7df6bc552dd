// The time-outs new clients start with, shared by every thread.
#include "serverlink/http_timeouts.h"

#include <atomic>

namespace pellwick {
namespace {

std::atomic<int> defaultConnectMs{HttpTimeouts{}.connectMs};
std::atomic<int> defaultStallMs{HttpTimeouts{}.stallMs};

}  // namespace

void SetDefaultHttpTimeouts(HttpTimeouts timeouts) {
    defaultConnectMs.store(timeouts.connectMs);
    defaultStallMs.store(timeouts.stallMs);
}

HttpTimeouts DefaultHttpTimeouts() {
    return {defaultConnectMs.load(), defaultStallMs.load()};
}

}  // namespace pellwick
