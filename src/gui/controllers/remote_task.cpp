// Starting, cancelling and ending the worker of a server operation.
#include "gui/controllers/remote_task.h"

namespace pellwick::gui {

RemoteTask::RemoteTask(QObject* parent) : QObject(parent) {}

RemoteTask::~RemoteTask() {
    Cancel();
    if (thread_.joinable()) {
        thread_.join();
    }
}

bool RemoteTask::Start(Work work, std::function<void()> then) {
    if (running_) {
        return false;
    }
    if (thread_.joinable()) {
        thread_.join();
    }
    running_ = true;
    cancel_ = false;
    client_ = std::make_unique<AgentClient>(AgentClientSettings{.cancel = &cancel_});
    thread_ = std::thread([this, work = std::move(work), then = std::move(then)] {
        work(*client_, cancel_);
        // Runs on this object's thread, and not at all once it is gone.
        posted_.Post([this, then] { Finish(then); });
    });
    return true;
}

void RemoteTask::Cancel() {
    if (running_ && client_) {
        cancel_ = true;
    }
}

void RemoteTask::Finish(const std::function<void()>& then) {
    thread_.join();
    running_ = false;
    if (then) {
        then();
    }
    emit ended();
}

}  // namespace pellwick::gui
