// Running the snapshot request sequence on its own thread, with a cancel that reaches the running request.
#include "remote/snapshot_job.h"

namespace pellwick::remote {

// Runs one snapshot request sequence on a worker thread and keeps its outcome for Wait. The atomic
// flag canceled_ is shared with the client and the sequence, so setting it reaches both; the mutex
// guards the stored outcome. Wait without a Start returns a default outcome.
SnapshotJob::SnapshotJob(RemoteProject project, Ui& ui, std::function<void(const SnapshotOutcome&)> onDone)
    : project_(std::move(project)),
      ui_(ui),
      onDone_(std::move(onDone)),
      client_(AgentClientSettings{.cancel = &canceled_}) {}

SnapshotJob::~SnapshotJob() {
    Cancel();
    if (worker_.joinable()) {
        worker_.join();
    }
}

void SnapshotJob::Start() {
    if (worker_.joinable()) {
        return;
    }
    running_.store(true);
    worker_ = std::thread([this] { Run(); });
}

void SnapshotJob::Cancel() {
    canceled_.store(true);
}

SnapshotOutcome SnapshotJob::Wait() {
    if (worker_.joinable()) {
        worker_.join();
    }
    const std::lock_guard lock(mutex_);
    return outcome_.value_or(SnapshotOutcome{});
}

void SnapshotJob::Run() {
    SnapshotOutcome outcome = RequestSnapshot(client_, project_, canceled_, ui_);
    {
        const std::lock_guard lock(mutex_);
        outcome_ = outcome;
    }
    // Cleared after the outcome is stored and before the callback, so onDone already sees
    // Running() as false.
    running_.store(false);
    if (onDone_) {
        onDone_(outcome);
    }
}

}  // namespace pellwick::remote
