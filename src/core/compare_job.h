// The comparison run: its checks, the worker thread that builds trees and rows, and the waiting loop.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/comparison_state.h"
#include "records/remote_file_records.h"
#include "records/upload_records.h"

namespace pellwick {

// One run's worker. While it runs it alone writes the comparison state; the owner reads only the
// progress text and threadRunning, and writes only the cancel flag.
class TThreadCompareTrees {
  public:
    TThreadCompareTrees(ComparisonState& state, const UploadRecords& uploads,
                        const RemoteFileRecords& remotes);
    // Cancels a run that is still going and joins it.
    ~TThreadCompareTrees();
    TThreadCompareTrees(const TThreadCompareTrees&) = delete;
    TThreadCompareTrees& operator=(const TThreadCompareTrees&) = delete;

    // Sets threadRunning and starts the thread.
    void Start();
    // Waits until the work has ended or the time has passed; true when it has ended.
    bool WaitForEnd(std::chrono::milliseconds timeout);
    void Join();
    // After Join: why the run failed (an unreadable or damaged snapshot, an exception), when it did.
    const std::optional<std::string>& Failure() const { return failure_; }

    std::atomic<bool> threadRunning{false};

  private:
    void Execute();
    void Run();

    ComparisonState& state_;
    const UploadRecords& uploads_;
    const RemoteFileRecords& remotes_;
    std::optional<std::string> failure_;
    std::mutex endMutex_;
    std::condition_variable ended_;
    std::thread thread_;
};

struct CompareTreesHooks {
    // About every 100 ms while the worker runs, with the text to show (an empty text clears it);
    // a window lets its events run here.
    std::function<void(const std::string& shownText)> onTick;
    // After a run that completed (not after a cancelled or failed one): the view rebuilds here.
    std::function<void()> afterComparison;
};

enum class CompareOutcome { NotStarted, Completed, Cancelled, Failed };

// The local root and the snapshot file must exist; otherwise the Ui is told and the answer is false.
[[nodiscard]] bool CheckCompareInputs(const ComparisonState& state);

// The run proper: clears the cancel flag, runs the worker while ticking, then, when the run completed, adds
// each scan problem to the Ui's error messages and runs the after-comparison hook. A cancelled or failed
// run leaves the trees and rows empty; a failure is shown through the Ui as "Comparison failed: " and the
// reason.
CompareOutcome RunCompareTrees(ComparisonState& state, const UploadRecords& uploads,
                               const RemoteFileRecords& remotes, const CompareTreesHooks& hooks,
                               bool debugMode = false);

// CheckCompareInputs, then RunCompareTrees.
CompareOutcome CompareTrees(ComparisonState& state, const UploadRecords& uploads,
                            const RemoteFileRecords& remotes, const CompareTreesHooks& hooks,
                            bool debugMode = false);

}  // namespace pellwick
