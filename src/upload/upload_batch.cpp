// The batch's start questions, its run on the worker and the step that follows it.
#include "upload/upload_batch.h"

#include <chrono>
#include <thread>

#include "common/files.h"
#include "common/number_format.h"
#include "common/text.h"

namespace pellwick::upload {
namespace {

// A batch begins as a job: the queue's rows are filtered into a list of paths with their total
// size, and the user is asked where needed. Running it hands the job to the worker, then blocks
// the calling thread in a polling loop until the worker is idle, and ends with the follow-up
// snapshot. Closing the program cuts the wait short and leaves out the snapshot.
constexpr auto kPollInterval = std::chrono::milliseconds(100);

// Expects a path already in lower case. The names are looked for anywhere in the path, so
// "old_configure.php.bak" is asked about too.
bool IsProtectedName(const std::string& lowerPath) {
    for (std::string_view name : {"configure.php", "configuration.php", "web.config"}) {
        if (lowerPath.find(name) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<UploadBatchJob> CollectUploadFiles(const UploadQueue& queue, const BatchStartOptions& options,
                                                 Ui& ui) {
    UploadBatchJob job;
    const auto rows = static_cast<int>(queue.Rows().size());
    for (int row = 0; row < rows; ++row) {
        const std::string path = queue.FullPathOfRow(row);
        if (!FileExists(path)) {
            continue;
        }
        // Without a selection each row passes. A selection shorter than the queue leaves out the
        // rows past its end: with three flags and five rows, rows 3 and 4 are skipped.
        if (options.selectedRowsOnly && (static_cast<std::size_t>(row) >= options.selectedRowsOnly->size() ||
                                         !(*options.selectedRowsOnly)[static_cast<std::size_t>(row)])) {
            continue;
        }
        // Comes before the question below, so the user is not asked about a file that would be
        // left out anyway.
        if (options.heldBack != nullptr && options.heldBack->Holds(path)) {
            continue;
        }
        if (IsProtectedName(LowerCase(path))) {
            const Answer answer = ui.AskYesNoCancel("Are you sure you want to upload file: " + path);
            // Cancel gives up the whole batch, while No leaves out just this file. An empty job is
            // therefore different from no job.
            if (answer == Answer::Cancel) {
                return std::nullopt;
            }
            if (answer == Answer::No) {
                continue;
            }
        }
        job.totalBytes += FileSizeOrZero(path);
        job.files.push_back(path);
    }
    return job;
}

Answer AskUploadFiles(const UploadBatchJob& job, Ui& ui) {
    return ui.AskYesNoCancel("Upload " + std::to_string(job.files.size()) +
                             " files?\rTotal size: " + FormatSize(job.totalBytes));
}

std::optional<UploadBatchJob> CollectUploadBatch(const UploadQueue& queue, const BatchStartOptions& options,
                                                 Ui& ui) {
    std::optional<UploadBatchJob> job = CollectUploadFiles(queue, options, ui);
    // Automatic upload skips only this last question; the one about protected names has been asked
    // by then in either mode.
    if (job && !options.autoUpload && AskUploadFiles(*job, ui) != Answer::Yes) {
        return std::nullopt;
    }
    return job;
}

Result<bool> RunUploadBatch(TThreadUpload& worker, UploadBatchJob job, const UploadFlags& flags,
                            const BatchEndOptions& endOptions, FollowUpSnapshot* snapshot, Ui& ui,
                            const std::function<void()>& poll) {
    if (Status started = worker.StartBatch(std::move(job)); !started) {
        return started.error();
    }
    while (worker.Busy()) {
        // Returns at once, without waiting for the worker to become idle.
        if (flags.Closing()) {
            return false;
        }
        if (poll) {
            poll();
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    // Closing may be set during the last sleep, after which the loop ends without testing it
    // again. Cancel is not tested, so a cancelled batch still reaches the snapshot step.
    if (flags.Closing()) {
        return false;
    }
    FollowUpSnapshotStep(endOptions, snapshot, ui);
    return true;
}

void FollowUpSnapshotStep(const BatchEndOptions& endOptions, FollowUpSnapshot* snapshot, Ui& ui) {
    if (endOptions.skipSnapshotAfterUpload || !endOptions.httpMode || snapshot == nullptr) {
        return;
    }
    // An unset callback counts as a timer that is not running, so the snapshot is requested.
    if (endOptions.uploadTimerActive && endOptions.uploadTimerActive()) {
        ui.Notify("skipping snapshot, TimerNotifyUploadTimer is active");
    } else {
        snapshot->RequestSnapshot();
    }
}

}  // namespace pellwick::upload
