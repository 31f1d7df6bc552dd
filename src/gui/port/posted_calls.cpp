// Handing calls from worker threads to the owner's thread.
#include "gui/port/posted_calls.h"

#include <utility>

namespace pellwick::gui {

PostedCalls::PostedCalls(QObject* parent) : QObject(parent) {
    connect(this, &PostedCalls::posted, this, &PostedCalls::RunPosted, Qt::QueuedConnection);
}

void PostedCalls::Post(std::function<void()> call) {
    {
        const std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    emit posted();
}

void PostedCalls::RunPosted() {
    std::vector<std::function<void()>> due;
    {
        const std::lock_guard lock(mutex_);
        due.swap(calls_);
    }
    for (const std::function<void()>& call : due) {
        call();
    }
}

}  // namespace pellwick::gui
