// The scan and the queue commands wired to the queue page, the toolbar and the session's project.
#include "gui/controllers/queue_controller.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

#include "app/session_upload.h"
#include "common/text.h"
#include "gui/models/queue_model.h"
#include "gui/pages/queue_page.h"
#include "gui/widgets/main_toolbar.h"
#include "gui/widgets/main_window.h"

namespace pellwick::gui {

// Keeps the upload queue and everything that displays it in step: the list model, the totals
// label, the filters shown on the page and the two upload buttons. A scan rebuilds the queue from
// the session's settings and then redraws from it, while the user's queue commands go to the
// upload functions through a context built for that one call. That context carries a callback to
// the scan, so a command can have the list rebuilt without knowing the window. The selected file
// is kept as a full path, and scanning or clearing drops it.
QueueController::QueueController(app::Session& session, MainWindow& window)
    : QObject(&window), session_(session), window_(window), page_(*window.Queue()) {
    model_ = new QueueModel(queue_, this);
    page_.SetModel(model_);
    connect(&page_, &QueuePage::selectionChanged, this, [this](int row) {
        // Cleared before the range check, so that a deselection or a row beyond the queue leaves
        // the path empty. With three rows, 0 to 2 set a path; -1 and 3 do not.
        selectedQueueFn_.clear();
        if (row >= 0 && row < static_cast<int>(queue_.Rows().size())) {
            selectedQueueFn_ = queue_.FullPathOfRow(row);
        }
    });
    connect(&page_, &QueuePage::deletePressed, this, &QueueController::RemoveSelected);
}

bool QueueController::LookForModifiedFiles() {
    // Without a project the validity hook is not called at all; with a project but no hook set,
    // the settings count as valid.
    const bool valid = session_.HasProject() && (!settingsValid || settingsValid());
    upload::QueueScanSettings settings = app::QueueScanSettingsOf(session_, valid);
    settings.dontLookForModifiedFiles = dontLookForModifiedFiles && dontLookForModifiedFiles();
    // Shown before the scan, so the page gets the current filters even when the scan then refuses
    // to run.
    page_.ShowFilters(QString::fromStdString(settings.includeFilter),
                      QString::fromStdString(settings.excludeFilter));
    const bool ran = queue_.LookForModifiedFiles(settings, session_.Uploads(), session_.RemoteFiles(),
                                                 session_.ProcessContext().ui);
    // A refused scan leaves the list, the totals and the selected file as they were. After a scan
    // that ran, the old path may belong to a row that is gone, so it is dropped.
    if (ran) {
        selectedQueueFn_.clear();
        model_->Reload();
        page_.labelQueueTotals->setText(QString::fromStdString(queue_.TotalsText()));
        page_.labelQueueTotals->show();
    }
    UpdateUploadButtons();
    return ran;
}

void QueueController::ClearList() {
    selectedQueueFn_.clear();
    model_->Clear();
    page_.labelQueueTotals->hide();
    UpdateUploadButtons();
}

// Reads the model's row count, so call it after the model has been reloaded or cleared. Three rows
// with no batch running enable both buttons; the same rows during a batch disable them but keep
// the counting caption; no rows disable them and bring back the plain caption.
void QueueController::UpdateUploadButtons() {
    const int rows = model_->rowCount();
    const bool enabled = rows > 0 && !(uploading && uploading());
    page_.bUploadQueue1->setEnabled(enabled);
    QAction* toolbarUpload = window_.ToolBar()->upload;
    toolbarUpload->setEnabled(enabled);
    toolbarUpload->setToolTip(tr("Upload the queued files (F9)"));
    toolbarUpload->setText(rows > 0 ? QString::fromStdString(queue_.UploadButtonCaption()) : tr(" Upload"));
}

// The auto-upload switch and the exclude patterns are read at the moment of this call, so build a
// context for each command instead of keeping one across a change of settings.
upload::QueueCommandContext QueueController::CommandContext() {
    return upload::QueueCommandContext{session_.Uploads(),
                                       queue_,
                                       session_.ProcessContext().ui,
                                       [this] { return LookForModifiedFiles(); },
                                       [this] { SaveProject(); },
                                       autoUpload && autoUpload(),
                                       startUploadTimer,
                                       upload::SplitPatterns(session_.Settings().filterExclude)};
}

// Handed to the queue commands as a callback without a result: a failed save is shown here, and
// the command that asked for it is not told.
void QueueController::SaveProject() {
    if (const Status saved = session_.SaveProjectXX(false); !saved) {
        ShowError(session_.ProcessContext().ui, saved.error());
    }
}

void QueueController::AddToQueue(const std::string& path) {
    upload::QueueCommandContext context = CommandContext();
    // Whether the queue changed: the list shows it already.
    if (const Result<bool> added = upload::AddToUploadQueue(context, path); !added) {
        ShowError(context.ui, added.error());
    }
}

void QueueController::ShowSkipped(const upload::QueueChange& change) {
    for (const Error& skipped : change.skipped) {
        ShowError(session_.ProcessContext().ui, skipped);
    }
}

void QueueController::RemoveSelected() {
    if (window_.CurrentPage() != MainWindow::Page::UploadQueue) {
        return;
    }
    const std::vector<int> rows = page_.SelectedRows();
    if (rows.empty()) {
        return;
    }
    // All paths are collected before anything is removed, because removal shifts the row numbers:
    // once row 2 goes, the old row 3 is row 2.
    std::vector<std::string> paths;
    paths.reserve(rows.size());
    for (int row : rows) {
        paths.push_back(queue_.FullPathOfRow(row));
    }
    upload::QueueCommandContext context = CommandContext();
    page_.SelectRow(upload::RemoveFromUploadQueue(context, paths, rows.front()));
}

void QueueController::ClearQueue() {
    upload::QueueCommandContext context = CommandContext();
    ShowSkipped(upload::ClearUploadQueue(context));
}

void QueueController::EnqueueAllShown(const std::vector<std::string>& paths) {
    upload::QueueCommandContext context = CommandContext();
    const bool valid = session_.HasProject() && (!settingsValid || settingsValid());
    ShowSkipped(upload::EnqueueAllShown(context, paths, session_.Context().localRootDir, valid));
}

void QueueController::AddAllToQueue() {
    upload::QueueCommandContext context = CommandContext();
    // Whether the queue changed: the list shows it already.
    static_cast<void>(upload::AddAllToQueue(context));
}

}  // namespace pellwick::gui
