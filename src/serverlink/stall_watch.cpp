// The stall rule of a request, kept over a short history of progress reports.
#include "serverlink/stall_watch.h"

namespace pellwick {
namespace {

// Progress comes with every piece of a fast transfer; this many samples a second are plenty for the rule.
constexpr std::chrono::milliseconds kSampleSpacing{100};

}  // namespace

bool StallWatch::Stalled(Clock::time_point now, std::int64_t moved) {
    if (limit_.count() <= 0) {
        return false;
    }
    if (samples_.empty() || now - samples_.back().first >= kSampleSpacing) {
        samples_.emplace_back(now, moved);
    }
    while (samples_.size() >= 2 && now - samples_[1].first >= limit_) {
        samples_.pop_front();
    }
    const auto& [since, movedThen] = samples_.front();
    const auto window = std::chrono::duration_cast<std::chrono::seconds>(now - since);
    return now - since >= limit_ && moved - movedThen < window.count();
}

}  // namespace pellwick
