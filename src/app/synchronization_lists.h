// The synchronization wizard's lists for the open project: the files the user has chosen, kept across the
// steps, the queue's files as the wizard started, and what checking, unchecking and "Enqueue files" do to
// them and to the upload records.
#pragma once

#include <string>
#include <vector>

#include "app/session.h"
#include "core/wizard_lists.h"
#include "upload/upload_queue.h"

namespace pellwick::app {

class SynchronizationLists {
  public:
    // Both outlive the lists.
    SynchronizationLists(Session& session, const upload::UploadQueue& queue);

    // The wizard opens: nothing chosen, the queue's files copied.
    void Start();
    // The files of one step under the project's filters and the keyword box.
    SynchList Rows(SynchStep step, const std::string& keywordText);
    bool IsQueued(const std::string& relativePath) const;

    void Checked(const std::string& fullPath);
    // A file unchecked on its own: when it is queued, the question whether it also leaves the queue. True
    // when it left, so the queue is to be rebuilt.
    [[nodiscard]] bool Unchecked(const std::string& fullPath, const std::string& relativePath);
    // A file unchecked by "Select none", whose question came before.
    void UncheckedInBatch(const std::string& fullPath);
    // "Select none" over the checked files that are queued (full paths): one question whether they also leave
    // the queue; Yes takes them out (the queue is to be rebuilt then), Cancel keeps every check.
    [[nodiscard]] Answer DeselectQueued(const std::vector<std::string>& queuedFullPaths);
    // "Enqueue files": after the question, every chosen file with an upload record is marked for upload.
    // True when they were, so the comparison and the queue are to be refreshed.
    [[nodiscard]] bool Enqueue();

    // synchSelectionSl: the chosen files, lower-case full paths.
    SynchSelection& Chosen() { return chosen_; }
    const SynchSelection& Queued() const { return queued_; }

  private:
    Session& session_;
    const upload::UploadQueue& queue_;
    SynchSelection chosen_;
    SynchSelection queued_;
};

}  // namespace pellwick::app
