// The synchronization wizard's chosen files and queue copy, and the questions around leaving the queue.
#include "app/synchronization_lists.h"

#include "records/record_keys.h"

namespace pellwick::app {
namespace {

constexpr const char* kAlreadyQueued =
    "This file is already queued. Do you want to also remove it from the queue?";

}  // namespace

SynchronizationLists::SynchronizationLists(Session& session, const upload::UploadQueue& queue)
    : session_(session), queue_(queue) {}

void SynchronizationLists::Start() {
    chosen_.Clear();
    queued_.Clear();
    for (int row = 0; row < static_cast<int>(queue_.Rows().size()); ++row) {
        queued_.Add(LowerCaseKey(queue_.FullPathOfRow(row)));
    }
}

SynchList SynchronizationLists::Rows(SynchStep step, const std::string& keywordText) {
    const ProjectSettings& settings = session_.Settings();
    const SynchFilter filter{settings.filterInclude, settings.filterExclude, keywordText};
    return SynchWizardRows(session_.Comparison(), step, filter, chosen_, queued_);
}

bool SynchronizationLists::IsQueued(const std::string& relativePath) const {
    return queue_.GetFileQueueIdx(relativePath) >= 0;
}

void SynchronizationLists::Checked(const std::string& fullPath) {
    chosen_.Add(LowerCaseKey(fullPath));
}

bool SynchronizationLists::Unchecked(const std::string& fullPath, const std::string& relativePath) {
    const bool leaves =
        IsQueued(relativePath) && session_.ProcessContext().ui.AskYesNoCancel(kAlreadyQueued) == Answer::Yes;
    if (leaves) {
        session_.Uploads().SetLocalFileDtDuringUpload(fullPath, -1);
    }
    UncheckedInBatch(fullPath);
    return leaves;
}

void SynchronizationLists::UncheckedInBatch(const std::string& fullPath) {
    const std::string lowerPath = LowerCaseKey(fullPath);
    queued_.Remove(lowerPath);
    chosen_.Remove(lowerPath);
}

Answer SynchronizationLists::DeselectQueued(const std::vector<std::string>& queuedFullPaths) {
    if (queuedFullPaths.empty()) {
        return Answer::No;
    }
    const Answer answer = session_.ProcessContext().ui.AskYesNoCancel(
        std::to_string(queuedFullPaths.size()) +
        " of the files you are about to deselect are already in the queue.\rDo you also want to remove them "
        "from the queue?");
    if (answer == Answer::Yes) {
        for (const std::string& path : queuedFullPaths) {
            session_.Uploads().SetLocalFileDtDuringUpload(path, -1);
        }
    }
    return answer;
}

bool SynchronizationLists::Enqueue() {
    Ui& ui = session_.ProcessContext().ui;
    if (chosen_.Empty()) {
        ui.Information("No files are selected");
        return false;
    }
    if (ui.AskYesNoCancel("Are you sure you want to enqueue " + std::to_string(chosen_.Paths().size()) +
                          " files?") != Answer::Yes) {
        return false;
    }
    UploadRecords& uploads = session_.Uploads();
    // A file without an upload record is queued already, unless the project's filters leave it out.
    for (const std::string& path : chosen_.Paths()) {
        if (uploads.FindUploadedFile(path) >= 0) {
            uploads.SetLocalFileDtDuringUpload(path, 0);
        }
    }
    return true;
}

}  // namespace pellwick::app
