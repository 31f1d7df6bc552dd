// What the wizards' pages reach of the open project: the session, the upload queue and the window's steps.
#pragma once

#include <functional>
#include <string>

#include "app/session.h"
#include "upload/upload_queue.h"

namespace pellwick::gui {

struct WizardServices {
    app::Session& session;
    upload::UploadQueue& queue;
    // Rebuilds the upload queue from the project's files and records.
    std::function<void()> lookForModifiedFiles;
    // After a comparison run and "Enqueue files": the Refresh command without reopening the comparison
    // wizard, then the queue rebuilt.
    std::function<void()> refreshAfterWizard;
    // True while a comparison run rebuilds the merged rows on its worker: the lists are not filled from them
    // then, but once it has ended.
    std::function<bool()> comparisonRunning;

    bool ComparisonRunning() const { return comparisonRunning && comparisonRunning(); }

    Ui& TheUi() const { return session.ProcessContext().ui; }
    // The row of the queue that holds the file (a path relative to the local root), or -1.
    int GetFileQueueIdx(const std::string& relativePath) const { return queue.GetFileQueueIdx(relativePath); }
};

}  // namespace pellwick::gui
