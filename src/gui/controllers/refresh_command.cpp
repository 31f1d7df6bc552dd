// The Refresh command's steps; the comparison's reports arrive as the runner's queued signals.
#include "gui/controllers/refresh_command.h"

#include <QApplication>
#include <QPushButton>

#include "app/session.h"
#include "common/files.h"
#include "gui/controllers/compare_runner.h"
#include "gui/controllers/snapshot_controller.h"
#include "gui/dialogs/please_wait_window.h"
#include "gui/pages/comparison_page.h"

namespace pellwick::gui {

// Drives one Refresh from the button press to the final signal, as a chain of steps that return to
// the event loop in between. Run checks the settings, locks the button and may have a snapshot
// generated first; Compare empties the list and starts the runner; the runner's finished signal
// brings control to ComparisonFinished. Once the button is locked, each path leaves through End,
// which unlocks it again.
RefreshCommand::RefreshCommand(app::Session& session, CompareRunner& runner, ComparisonPage& page,
                               SnapshotController& snapshots, QWidget* window)
    : QObject(window),
      session_(session),
      runner_(runner),
      page_(page),
      snapshots_(snapshots),
      window_(window) {
    connect(&runner_, &CompareRunner::progress, this, [this](const QString& text) {
        if (progress_) {
            progress_->StepIt();
            progress_->ShowText(text);
        }
    });
    connect(&runner_, &CompareRunner::finished, this, &RefreshCommand::ComparisonFinished);
}

RefreshCommand::~RefreshCommand() {
    CloseProgressWindow();
}

PleaseWaitWindow* RefreshCommand::ProgressWindow() const {
    return progress_;
}

void RefreshCommand::Run() {
    if (validateSettings && !validateSettings()) {
        return;
    }
    QPushButton* button = page_.bStartCompareTrees;
    // The disabled button doubles as the guard against a second Refresh while one is under way.
    if (!button->isEnabled()) {
        return;
    }
    button->setEnabled(false);
    running_ = true;
    snapshots_.UpdateAge();
    const std::string& snapshotFn = session_.Context().snapshotFn;
    // Asked just when the snapshot file is missing. Any answer other than Yes goes on to the
    // comparison without it.
    if (!FileExists(snapshotFn) &&
        session_.ProcessContext().ui.AskYesNoCancel(kSnapshotQuestion) == Answer::Yes) {
        snapshots_.Generate([this] {
            // Generation may end without a file; the Refresh then stops here and skips the
            // after-refresh step.
            if (!FileExists(session_.Context().snapshotFn)) {
                End(false, false);
                return;
            }
            Compare();
        });
        return;
    }
    Compare();
}

void RefreshCommand::Compare() {
    // A refused comparison leaves the list as it was: it is emptied only for a run that starts.
    if (!runner_.CheckInputs()) {
        End(false, true);
        return;
    }
    // The selection has to be read before the rows are cleared. A preset key wins over it and is
    // used up by this one run.
    selection_ = nextSelection.empty() ? page_.RememberSelection() : nextSelection;
    nextSelection.clear();
    page_.ClearRows();
    if (!runner_.Start()) {
        page_.ComparisonEnded(false);
        End(false, true);
        return;
    }
    progress_ = new PleaseWaitWindow(window_);
    progress_->setWindowModality(Qt::WindowModal);
    connect(progress_, &PleaseWaitWindow::cancelRequested, &runner_, &CompareRunner::Cancel);
    progress_->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void RefreshCommand::ComparisonFinished(bool completed) {
    // The runner serves other commands too. A finish that arrives while no Refresh is under way
    // must not restore a cursor that was not set here.
    if (!running_) {
        return;
    }
    CloseProgressWindow();
    QApplication::restoreOverrideCursor();
    page_.ComparisonEnded(completed);
    if (completed) {
        page_.RestoreSelection(selection_);
    }
    End(completed, true);
}

void RefreshCommand::End(bool completed, bool runAfterRefresh) {
    // Reset before the hook and the signal, so that either may start the next Refresh.
    running_ = false;
    page_.bStartCompareTrees->setEnabled(true);
    if (runAfterRefresh && afterRefresh) {
        afterRefresh();
    }
    emit ended(completed);
}

void RefreshCommand::CloseProgressWindow() {
    if (!progress_) {
        return;
    }
    // Disconnected first, so that its going cannot read as a cancel.
    progress_->disconnect(this);
    progress_->disconnect(&runner_);
    progress_->hide();
    progress_->deleteLater();
    progress_ = nullptr;
}

}  // namespace pellwick::gui
