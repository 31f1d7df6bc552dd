// The queue commands with their questions and texts.
#include "upload/queue_commands.h"

#include "common/files.h"
#include "common/number_format.h"
#include "common/text.h"

namespace pellwick::upload {
namespace {

// Carries out the queue commands by changing the upload records and letting lookForModifiedFiles
// act on them. A local stamp of 0 puts a file in the queue and -1 takes it out until it changes.
// Commands that ask first change nothing unless the answer is Yes. After queuing, either the
// upload timer is started or, without auto upload, the user gets a notice.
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

bool AddToUploadQueue(QueueCommandContext& context, const std::string& path) {
    if (path.empty()) {
        return false;
    }
    // A path that already has a record skips the exclusion test and just gets its stamp reset.
    if (context.uploads.FindUploadedFile(path) < 0) {
        const std::string lower = LowerCase(path);
        // The test runs on the lower-cased path, and one containing ".servercopy", such as
        // "a.php.servercopy", is let through even when an exclusion matches.
        if (IsExcludedFile(lower, context.exclusions) && lower.find(".servercopy") == std::string::npos) {
            context.ui.Information("File " + path + " is in your exclusions list");
            return false;
        }
        context.uploads.SetActualUploadedDt(path, 0);
        // Looking the path up again shows whether the call above made a record; without one there
        // is nothing to stamp.
        if (context.uploads.FindUploadedFile(path) < 0) {
            context.ui.Information("File " + path + " could not be verified");
            return false;
        }
    }
    context.uploads.SetLocalFileDtDuringUpload(path, 0);
    // When this returns false the stamp is already changed, but the project is not saved here.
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
    // Rows are counted after the scan. With 5 rows, removing the one at row 4 leaves 4, so row 4
    // no longer exists and -1 is returned. A declined question and a failed scan give -1 too.
    return firstRow >= 0 && firstRow < static_cast<int>(context.queue.Rows().size()) ? firstRow : -1;
}

bool ClearUploadQueue(QueueCommandContext& context) {
    const Answer answer = context.ui.AskYesNoCancel(
        "Are you sure you want to clear the upload queue?\rFiles will be automatically queued again when "
        "they are modified.");
    if (answer != Answer::Yes) {
        return false;
    }
    for (int row = 0; row < static_cast<int>(context.queue.Rows().size()); ++row) {
        const std::string path = context.queue.FullPathOfRow(row);
        // A file missing from the disk is reported and keeps its stamp, and the loop goes on with
        // the other rows.
        if (FileExists(path)) {
            context.uploads.SetLocalFileDtDuringUpload(path, -1);
        } else {
            context.ui.Error("File not found: " + path);
        }
    }
    // Saved before the scan, whose result is not used here, so the new stamps are saved even when
    // the scan returns false.
    context.saveProject();
    context.lookForModifiedFiles();
    return true;
}

bool EnqueueAllShown(QueueCommandContext& context, const std::vector<std::string>& paths,
                     const std::string& localRootDir, bool settingsValid) {
    if (!settingsValid) {
        return false;
    }
    std::int64_t total = 0;
    for (const std::string& path : paths) {
        total += FileSizeOrZero(path);
    }
    const Answer answer = context.ui.AskYesNoCancel(
        "Are you sure you want to enqueue all shown files from " + localRootDir +
        "?\r\rNumber of files: " + std::to_string(paths.size()) + "\rTotal size: " + FormatSize(total));
    if (answer != Answer::Yes) {
        return false;
    }
    for (const std::string& path : paths) {
        // Paths without a record are reported and skipped; unlike AddToUploadQueue, no record is
        // made for them.
        if (context.uploads.FindUploadedFile(path) < 0) {
            context.ui.Information("File " + path + " may be in your exclusions list (2)");
        } else {
            context.uploads.SetLocalFileDtDuringUpload(path, 0);
        }
    }
    if (!context.lookForModifiedFiles()) {
        return false;
    }
    context.saveProject();
    AfterQueued(context, std::to_string(paths.size()) + " local files have beed added to the upload queue.");
    return true;
}

bool AddAllToQueue(QueueCommandContext& context) {
    if (context.ui.AskYesNoCancel("Are you sure you want to clear upload status?") != Answer::Yes) {
        return false;
    }
    context.uploads.Clear();
    // The records are already cleared at this point; a false result returns before they are saved.
    if (!context.lookForModifiedFiles()) {
        return false;
    }
    context.saveProject();
    return true;
}

}  // namespace pellwick::upload
