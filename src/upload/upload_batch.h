// An upload batch from start to end: its questions, the hand-over to the worker, the polling, the end step.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/ui.h"
#include "upload/held_back_files.h"
#include "upload/upload_queue.h"
#include "upload/upload_worker.h"

namespace pellwick::upload {

// The fresh server snapshot after a batch; the remote-side service implements it.
class FollowUpSnapshot {
  public:
    virtual ~FollowUpSnapshot() = default;
    virtual void RequestSnapshot() = 0;
};

struct BatchStartOptions {
    bool autoUpload = false;
    // Shift held: only the selected rows (by row number) go up.
    std::optional<std::vector<bool>> selectedRowsOnly;
    // Files that stay out (and are not asked about) while they are held back; none when null.
    const HeldBackFiles* heldBack = nullptr;
};

// The files of the queue's rows that still exist, after the questions for protected names. Empty when the
// user cancelled one of them.
std::optional<UploadBatchJob> CollectUploadFiles(const UploadQueue& queue, const BatchStartOptions& options,
                                                 Ui& ui);
// The question before a batch that is not automatic: "Upload N files?" with their total size.
Answer AskUploadFiles(const UploadBatchJob& job, Ui& ui);
// CollectUploadFiles, then the question "Upload N files?" (not asked for an automatic upload). Empty when
// the user said anything but Yes.
std::optional<UploadBatchJob> CollectUploadBatch(const UploadQueue& queue, const BatchStartOptions& options,
                                                 Ui& ui);

struct BatchEndOptions {
    bool skipSnapshotAfterUpload = false;
    bool httpMode = true;
    // Asked when the batch has ended: a local change arrived meanwhile (the upload notification timer runs),
    // so the snapshot waits for a batch that ends with nothing pending.
    std::function<bool()> uploadTimerActive;
};

// The step after a batch that ran to its end: a fresh server snapshot, unless it is switched off, the project
// does not use HTTP, or a local change is pending (then the notice says why).
void FollowUpSnapshotStep(const BatchEndOptions& endOptions, FollowUpSnapshot* snapshot, Ui& ui);

// Hands the job to the worker and polls it every 100 ms (poll runs each time) until it emptied its list;
// then runs the follow-up snapshot step. False when the program is closing; the worker's refusal (StartBatch)
// for the caller to show.
[[nodiscard]] Result<bool> RunUploadBatch(TThreadUpload& worker, UploadBatchJob job, const UploadFlags& flags,
                                          const BatchEndOptions& endOptions, FollowUpSnapshot* snapshot,
                                          Ui& ui, const std::function<void()>& poll);

}  // namespace pellwick::upload
