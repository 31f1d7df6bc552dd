// The user's queue commands: add, remove, clear, enqueue all shown, add all; each rewrites upload records.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/ui.h"
#include "records/upload_records.h"
#include "upload/upload_queue.h"

namespace pellwick::upload {

// What the commands reach of the open project.
struct QueueCommandContext {
    UploadRecords& uploads;
    UploadQueue& queue;
    Ui& ui;
    // The scan with the project's settings; false when it did nothing.
    std::function<bool()> lookForModifiedFiles;
    std::function<void()> saveProject;
    bool autoUpload = false;
    // Starts the upload notification timer (automatic upload).
    std::function<void()> startUploadTimer;
    std::vector<std::string> exclusions;  // SplitPatterns of the exclusion filter
};

// A file is queued by forgetting its upload time; false when nothing changed. The refusals "File ... is in
// your exclusions list" and "File ... could not be verified", for the caller to show.
[[nodiscard]] Result<bool> AddToUploadQueue(QueueCommandContext& context, const std::string& path);

// What a command over many files did, and the files it had to leave, for the caller to show in order.
struct QueueChange {
    bool changed = false;
    std::vector<Error> skipped;
};
// Taken out by recording its current time: queued again once it is modified. Returns the row to select
// afterwards (the first selected row), or -1.
int RemoveFromUploadQueue(QueueCommandContext& context, const std::vector<std::string>& paths, int firstRow);
// Skipped: each queued file that is gone, "File not found: " and its path.
[[nodiscard]] QueueChange ClearUploadQueue(QueueCommandContext& context);
// The local files of the rows the comparison view shows. Skipped: each file without an upload record, "File
// ... may be in your exclusions list (2)".
[[nodiscard]] QueueChange EnqueueAllShown(QueueCommandContext& context, const std::vector<std::string>& paths,
                                          const std::string& localRootDir, bool settingsValid);
// Forgets every upload record, so every local file not excluded is queued.
bool AddAllToQueue(QueueCommandContext& context);

}  // namespace pellwick::upload
