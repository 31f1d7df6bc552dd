// The queue commands with their questions and texts.
#include "upload/queue_commands.h"

#include "common/files.h"
#include "common/number_format.h"
#include "common/text.h"

namespace pellwick::upload {
namespace {

// The commands change upload records and leave the queue itself to the scan, lookForModifiedFiles,
// which runs after the records are set. A local time of 0 marks a file to be queued and -1 one to
// be left out. Where the scan's result is tested, a scan that did nothing ends the command before
// the project is saved. The two commands that add chosen files finish by starting the upload timer
// in automatic mode, or else by showing a notice.
void AfterQueued(QueueCommandContext& context, const std::string& notice) {
    if (context.autoUpload) {
        if (context.startUploadTimer) {
            context.startUploadTimer();
        }
    } else {
        context.ui.Notify(notice);
    }
}

}  // namespace

Result<bool> AddToUploadQueue(QueueCommandContext& context, const std::string& path) {
    if (path.empty()) {
        return false;
    }
    // Only a path without a record goes through the exclusion test; one that already has a record
    // is queued directly. Names containing ".servercopy" pass even when a pattern excludes them.
    if (context.uploads.FindUploadedFile(path) < 0) {
        const std::string lower = LowerCase(path);
        if (IsExcludedFile(lower, context.exclusions) && lower.find(".servercopy") == std::string::npos) {
            return Error{"File " + path + " is in your exclusions list", ErrorKind::Refusal};
        }
        context.uploads.SetActualUploadedDt(path, 0);
        // The set above is expected to leave a record behind, so the path is looked up again, and
        // without one the file is refused before its local time is touched.
        if (context.uploads.FindUploadedFile(path) < 0) {
            return Error{"File " + path + " could not be verified", ErrorKind::Refusal};
        }
    }
    context.uploads.SetLocalFileDtDuringUpload(path, 0);
    if (!context.lookForModifiedFiles()) {
        return false;
    }
    context.saveProject();
    AfterQueued(context, "File " + path + " has been added to the upload queue");
    return true;
}

int RemoveFromUploadQueue(QueueCommandContext& context, const std::vector<std::string>& paths, int firstRow) {
    const Answer answer = context.ui.AskYesNoCancel(
        "Are you sure you want to remove " + std::to_string(paths.size()) +
        " file(s) from the upload queue?\rThe file will be automatically queued again when it is modified.");
    // No and Cancel count the same: nothing is changed.
    if (answer != Answer::Yes) {
        return -1;
    }
    for (const std::string& path : paths) {
        context.uploads.SetLocalFileDtDuringUpload(path, -1);
    }
    if (!context.lookForModifiedFiles()) {
        return -1;
    }
    context.saveProject();
    // The row count is read after the scan, so the row is checked against the list as it is now.
    // With three rows left, a firstRow of 2 is returned as it is, while 3 gives -1.
    return firstRow >= 0 && firstRow < static_cast<int>(context.queue.Rows().size()) ? firstRow : -1;
}

QueueChange ClearUploadQueue(QueueCommandContext& context) {
    const Answer answer = context.ui.AskYesNoCancel(
        "Are you sure you want to clear the upload queue?\rFiles will be automatically queued again when "
        "they are modified.");
    QueueChange change;
    if (answer != Answer::Yes) {
        return change;
    }
    // Rows are addressed by index, so the scan has to wait until this loop is done. A file that is
    // gone is reported and its record left alone.
    for (int row = 0; row < static_cast<int>(context.queue.Rows().size()); ++row) {
        const std::string path = context.queue.FullPathOfRow(row);
        if (FileExists(path)) {
            context.uploads.SetLocalFileDtDuringUpload(path, -1);
        } else {
            change.skipped.push_back(Error{"File not found: " + path});
        }
    }
    context.saveProject();
    // The clearing is done and saved whether or not the scan runs now; the next one shows it.
    static_cast<void>(context.lookForModifiedFiles());
    // Set once the user has agreed, even when each row was skipped.
    change.changed = true;
    return change;
}

QueueChange EnqueueAllShown(QueueCommandContext& context, const std::vector<std::string>& paths,
                            const std::string& localRootDir, bool settingsValid) {
    QueueChange change;
    // Invalid settings end the command before any question is asked.
    if (!settingsValid) {
        return change;
    }
    std::int64_t total = 0;
    for (const std::string& path : paths) {
        total += FileSizeOrZero(path);
    }
    const Answer answer = context.ui.AskYesNoCancel(
        "Are you sure you want to enqueue all shown files from " + localRootDir +
        "?\r\rNumber of files: " + std::to_string(paths.size()) + "\rTotal size: " + FormatSize(total));
    if (answer != Answer::Yes) {
        return change;
    }
    for (const std::string& path : paths) {
        // One file without a record does not stop the others: it is listed and the loop goes on.
        if (context.uploads.FindUploadedFile(path) < 0) {
            change.skipped.push_back(
                Error{"File " + path + " may be in your exclusions list (2)", ErrorKind::Refusal});
        } else {
            context.uploads.SetLocalFileDtDuringUpload(path, 0);
        }
    }
    if (!context.lookForModifiedFiles()) {
        // `changed` is still false here, but the skipped files gathered above go back to the
        // caller.
        return change;
    }
    context.saveProject();
    AfterQueued(context, std::to_string(paths.size()) + " local files have beed added to the upload queue.");
    change.changed = true;
    return change;
}

bool AddAllToQueue(QueueCommandContext& context) {
    if (context.ui.AskYesNoCancel("Are you sure you want to clear upload status?") != Answer::Yes) {
        return false;
    }
    // Cleared before the scan, which then finds no earlier upload to compare the files with. This
    // command neither starts the timer nor shows a notice.
    context.uploads.Clear();
    if (!context.lookForModifiedFiles()) {
        return false;
    }
    context.saveProject();
    return true;
}

}  // namespace pellwick::upload
