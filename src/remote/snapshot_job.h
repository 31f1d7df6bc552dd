// The Generate command's request sequence on a worker thread, so that no window waits on the network.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "common/ui.h"
#include "remote/remote_project.h"
#include "remote/snapshot_service.h"
#include "serverlink/agent_client.h"

namespace pellwick::remote {

// One run of the request sequence. The destructor cancels a running sequence and joins its worker.
class SnapshotJob {
  public:
    // onDone runs on the worker thread with the outcome once the sequence has ended.
    SnapshotJob(RemoteProject project, Ui& ui, std::function<void(const SnapshotOutcome&)> onDone = {});
    ~SnapshotJob();
    SnapshotJob(const SnapshotJob&) = delete;
    SnapshotJob& operator=(const SnapshotJob&) = delete;

    void Start();
    // From any thread: the running request ends at once, and no further attempt follows.
    void Cancel();
    bool Running() const { return running_.load(); }
    // Blocks until the sequence has ended; the outcome of the run.
    SnapshotOutcome Wait();

  private:
    void Run();

    RemoteProject project_;
    Ui& ui_;
    std::function<void(const SnapshotOutcome&)> onDone_;
    AgentClient client_;
    std::atomic<bool> canceled_{false};
    std::atomic<bool> running_{false};
    std::mutex mutex_;
    std::optional<SnapshotOutcome> outcome_;
    std::thread worker_;
};

}  // namespace pellwick::remote
