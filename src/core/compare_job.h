// The comparison run: its checks, the worker thread that builds trees and rows, and the job that runs the
// worker and reports progress and the end through callbacks.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "common/result.h"
#include "core/comparison_state.h"
#include "records/remote_file_records.h"
#include "records/upload_records.h"

namespace pellwick {

// One run's worker. While it runs it alone writes the comparison state; the owner reads only the
// progress text and threadRunning, and writes only the cancel flag.
class TThreadCompareTrees {
  public:
    // onNotice: a notice for the user while the snapshot is read, on the worker's reading thread.
    TThreadCompareTrees(ComparisonState& state, const UploadRecords& uploads,
                        const RemoteFileRecords& remotes,
                        std::function<void(const std::string&)> onNotice = {});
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
    std::function<void(const std::string&)> onNotice_;
    std::optional<std::string> failure_;
    std::mutex endMutex_;
    std::condition_variable ended_;
    std::thread thread_;
};

enum class CompareOutcome { Completed, Cancelled };

// What a run reports. All are called on the job's own threads, never on the caller's: a window forwards
// them as queued signals, a command line prints them or just waits.
struct CompareCallbacks {
    // About every 100 ms while the worker runs, with the text to show; once more with an empty text when the
    // worker has ended.
    std::function<void(const std::string& shownText)> onProgress;
    // Once, last. The state is the caller's again: a cancelled or failed run has left the trees and rows
    // empty; after a completed one, ScanProblems lists what the local scan could not read, for the caller
    // to show (ScanProblemText). A failure reads "Comparison failed: " and the reason.
    std::function<void(const Result<CompareOutcome>& result)> onFinished;
    // A notice for the user at the moment it arises (a snapshot volume read as plain text), before the run
    // goes on.
    std::function<void(const std::string& text)> onNotice;
};

// The local root and the snapshot file must exist: otherwise the refusal "Path not found: " or
// "Snapshot not found: " and the path.
[[nodiscard]] Status CheckCompareInputs(const ComparisonState& state);

// One comparison run on a thread of its own. From Start until onFinished the run alone writes the state;
// the owner meanwhile reads only the progress text and may cancel.
class CompareJob {
  public:
    CompareJob(ComparisonState& state, const UploadRecords& uploads, const RemoteFileRecords& remotes,
               CompareCallbacks callbacks);
    // Cancels a run that is still going and waits for it; onFinished has run by then.
    ~CompareJob();
    CompareJob(const CompareJob&) = delete;
    CompareJob& operator=(const CompareJob&) = delete;

    // Runs the input checks; when they pass, clears the cancel flag and starts the run. Once per job.
    [[nodiscard]] Status Start();
    // Sets the cancel flag; the worker stops at its next check and the run ends as Cancelled.
    void Cancel();
    // Blocks until onFinished has returned (at once when the run never started). Not from a callback.
    void Wait();

  private:
    void Run();

    ComparisonState& state_;
    const UploadRecords& uploads_;
    const RemoteFileRecords& remotes_;
    CompareCallbacks callbacks_;
    std::thread thread_;
};

// A whole run for callers that may block (the command line, benchmarks): the checks, then the run waited
// for. Progress reaches onProgress on the job's thread.
Result<CompareOutcome> CompareTrees(ComparisonState& state, const UploadRecords& uploads,
                                    const RemoteFileRecords& remotes,
                                    const std::function<void(const std::string&)>& onProgress = {},
                                    const std::function<void(const std::string&)>& onNotice = {});

}  // namespace pellwick
