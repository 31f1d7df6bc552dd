// The comparison worker's phases, and the job that runs it on its own thread.
#include "core/compare_job.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "core/local_scan.h"
#include "core/merge_engine.h"
#include "core/snapshot_agent.h"
#include "core/snapshot_file_lines.h"
#include "core/snapshot_ignore.h"
#include "core/snapshot_reader.h"
#include "platform/memory_release.h"

namespace pellwick {
namespace {

constexpr std::chrono::milliseconds kTickInterval{100};
// "n|0|yyyy-mm-dd hh:nn:ss|yyyy-mm-dd hh:nn:ss|0" and its line break.
constexpr std::size_t kShortestAgentFileLine = 47;

// Loads the snapshot file and reads it into the remote tree; the reason when that fails.
std::optional<std::string> ReadRemoteTree(ComparisonState& state, ProgressText& progress,
                                          const platform::IgnoreRules* ignoreRules,
                                          const std::function<void(const std::string&)>& onNotice) {
    try {
        SnapshotFileLines file;
        if (!file.Open(state.SnapshotFn))
            return "the snapshot file " + state.SnapshotFn + " cannot be read";
        if (!file.Notice().empty() && onNotice)
            onNotice(file.Notice());
        std::optional<IgnoringSnapshotLines> ignoring;
        if (ignoreRules)
            ignoring.emplace(file, state.RemoteRootDir, *ignoreRules);
        // Room for as many files as the file could hold lines in the agent's form: pages never written
        // cost no memory, and the list never moves while it grows.
        state.Remote.Files.reserve(file.FileBytes() / kShortestAgentFileLine + 1);
        std::optional<SnapshotDamage> damage =
            ReadSnapshotTree(ignoring ? static_cast<SnapshotLineSource&>(*ignoring) : file,
                             state.RemoteRootDir, state.Remote, state.CancelFlag, progress);
        if (file.Failed())
            return "the snapshot file " + state.SnapshotFn + " cannot be read";
        if (damage) {
            return "the snapshot file " + state.SnapshotFn + " is damaged at line " +
                   std::to_string(damage->lineNumber) + ": " + damage->reason;
        }
        // What the reading left free goes back before the rows take their memory.
        platform::ReleaseFreedMemory();
        return std::nullopt;
    } catch (const std::exception& error) {
        return std::string(error.what());
    } catch (...) {
        return std::string("an unexpected error");
    }
}

}  // namespace

TThreadCompareTrees::TThreadCompareTrees(ComparisonState& state, const UploadRecords& uploads,
                                         const RemoteFileRecords& remotes,
                                         std::function<void(const std::string&)> onNotice)
    : state_(state), uploads_(uploads), remotes_(remotes), onNotice_(std::move(onNotice)) {}

TThreadCompareTrees::~TThreadCompareTrees() {
    if (thread_.joinable()) {
        // Set before the join, which would otherwise last until the whole run is done.
        state_.CancelFlag = true;
        thread_.join();
    }
}

void TThreadCompareTrees::Start() {
    // Set before the thread exists, so that an early WaitForEnd does not take the run for ended.
    threadRunning = true;
    thread_ = std::thread([this] { Execute(); });
}

bool TThreadCompareTrees::WaitForEnd(std::chrono::milliseconds timeout) {
    std::unique_lock lock(endMutex_);
    // The predicate covers both spurious wake-ups and an end that came before the wait began.
    return ended_.wait_for(lock, timeout, [this] { return !threadRunning.load(); });
}

void TThreadCompareTrees::Join() {
    if (thread_.joinable())
        thread_.join();
}

void TThreadCompareTrees::Execute() {
    try {
        Run();
    } catch (const std::exception& error) {
        failure_ = error.what();
    } catch (...) {
        failure_ = "an unexpected error";
    }
    {
        // The flag changes under the mutex so that this cannot fall between a waiter's test and
        // its sleep, where the notification would be lost.
        std::lock_guard lock(endMutex_);
        threadRunning = false;
    }
    ended_.notify_all();
}

void TThreadCompareTrees::Run() {
    ComparisonState& state = state_;
    const std::atomic<bool>& cancel = state.CancelFlag;
    // Rows of an earlier run point into the trees, so they go with them.
    state.ClearTreesAndRows();

    // Opened before the reader starts, which shares them with the scan.
    const std::unique_ptr<platform::IgnoreRules> ignoreRules =
        state.HonourGitignore ? platform::OpenGitIgnoreRules(state.LocalRootDir) : nullptr;

    // The snapshot is loaded and read on a second thread while the local scan runs: the scan mostly waits
    // in the file system, the reading mostly computes. Its progress is shown once the remote phase has begun.
    std::atomic<bool> remotePhase{false};
    ProgressText remoteProgress;
    remoteProgress.SetListener([&](const std::string& text) {
        if (remotePhase)
            state.Progress.Set(text);
    });
    std::optional<std::string> remoteFailure;
    std::jthread reader(
        [&] { remoteFailure = ReadRemoteTree(state, remoteProgress, ignoreRules.get(), onNotice_); });

    // Local names that the snapshot's agent could not list would otherwise all show as local-only.
    const AgentListing listing = SnapshotAgentListing(state.SnapshotFn);
    state.ServerUnreadFolders = SnapshotUnreadFolders(state.SnapshotFn);
    state.Progress.Set("Processing local snapshot...");
    state.ScanProblems = ScanLocalTree(state.LocalRootDir, state.Local, cancel, state.Progress,
                                       *state.LocalLister, listing, 0, ignoreRules.get());
    if (cancel)
        return;

    state.Progress.Set("Processing remote snapshot...");
    remotePhase = true;
    reader.join();
    if (remoteFailure) {
        failure_ = std::move(remoteFailure);
        return;
    }
    if (cancel)
        return;

    // The server may list sibling folders in another order than the collation: the folder order makes
    // both lists run through the folders alike.
    state.Progress.Set("Sorting files list remote...");
    FolderOrder remoteFolders = OrderFolders(state.Remote, state.RemoteRootDir);
    SortFileRecords(state.Remote.Files, remoteFolders);
    if (cancel)
        return;
    state.Progress.Set("Sorting files list local...");
    FolderOrder localFolders = OrderFolders(state.Local, state.LocalRootDir);
    SortFileRecords(state.Local.Files, localFolders);
    if (cancel)
        return;

    state.Progress.Set("Processing directories...");
    if (cancel)
        return;
    state.Progress.Set("Comparing files...");
    MergeTrees(state, std::move(remoteFolders), std::move(localFolders), uploads_, remotes_);
}

Status CheckCompareInputs(const ComparisonState& state) {
    // The overloads with an error code do not throw; a path that cannot be examined counts as not
    // found.
    std::error_code ignored;
    if (!std::filesystem::is_directory(state.LocalRootDir, ignored)) {
        return Error{"Path not found: " + state.LocalRootDir, ErrorKind::Refusal};
    }
    if (!std::filesystem::exists(state.SnapshotFn, ignored)) {
        return Error{"Snapshot not found: " + state.SnapshotFn, ErrorKind::Refusal};
    }
    return {};
}

CompareJob::CompareJob(ComparisonState& state, const UploadRecords& uploads, const RemoteFileRecords& remotes,
                       CompareCallbacks callbacks)
    : state_(state), uploads_(uploads), remotes_(remotes), callbacks_(std::move(callbacks)) {}

CompareJob::~CompareJob() {
    if (thread_.joinable()) {
        Cancel();
        thread_.join();
    }
}

Status CompareJob::Start() {
    // A refusal starts no thread, so onFinished is not called and Wait returns at once.
    if (Status inputs = CheckCompareInputs(state_); !inputs) {
        return inputs;
    }
    // Cleared before the thread starts, so a Cancel after Start is kept, while one made before it
    // is dropped.
    state_.CancelFlag = false;
    thread_ = std::thread([this] { Run(); });
    return {};
}

void CompareJob::Cancel() {
    state_.CancelFlag = true;
}

void CompareJob::Wait() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

void CompareJob::Run() {
    const auto report = [this](const std::string& text) {
        if (callbacks_.onProgress)
            callbacks_.onProgress(text);
    };
    std::optional<std::string> failure;
    {
        TThreadCompareTrees worker(state_, uploads_, remotes_, callbacks_.onNotice);
        worker.Start();
        while (!worker.WaitForEnd(kTickInterval)) {
            report(ProgressDisplayText(state_.Progress.Get()));
        }
        worker.Join();
        failure = worker.Failure();
    }
    state_.Progress.Set("");
    report("");

    Result<CompareOutcome> result = CompareOutcome::Completed;
    if (failure) {
        state_.ClearTreesAndRows();
        result = Error{"Comparison failed: " + *failure};
    } else if (state_.CancelFlag) {
        state_.ClearTreesAndRows();
        result = CompareOutcome::Cancelled;
    }
    if (callbacks_.onFinished)
        callbacks_.onFinished(result);
}

Result<CompareOutcome> CompareTrees(ComparisonState& state, const UploadRecords& uploads,
                                    const RemoteFileRecords& remotes,
                                    const std::function<void(const std::string&)>& onProgress,
                                    const std::function<void(const std::string&)>& onNotice) {
    std::optional<Result<CompareOutcome>> finished;
    CompareJob job(
        state, uploads, remotes,
        {onProgress, [&finished](const Result<CompareOutcome>& result) { finished = result; }, onNotice});
    if (Status started = job.Start(); !started) {
        return started.error();
    }
    job.Wait();
    return *finished;
}

}  // namespace pellwick
