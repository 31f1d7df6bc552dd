// Opening the wizard window's pages from the toolbar, the Tools menu and the Refresh command.
#include "gui/controllers/wizard_commands.h"

#include <QAction>

#include "app/session_upload.h"
#include "common/files.h"
#include "gui/controllers/compare_runner.h"
#include "gui/controllers/compare_wizard.h"
#include "gui/controllers/refresh_command.h"
#include "gui/controllers/snapshot_controller.h"
#include "gui/controllers/synch_wizard.h"
#include "gui/dialogs/wizard_window.h"
#include "gui/widgets/main_toolbar.h"
#include "gui/widgets/main_window.h"

namespace pellwick::gui {

// Opens the compare and synch pages of one shared wizard window, after a project check, a settings
// check and, where needed, a refresh or a new snapshot. Refreshes and snapshots may end later, so
// the remaining steps travel as callbacks through RefreshThen, WhenRefreshEnded and
// OpenWhenSnapshot. Three flags span those waits and keep AutoOpenCompareWizard from opening the
// wizard during a requested opening, an automatic one or the refresh after closing. Each path that
// gives up must call ReleaseButtons, because a click has already pressed the checkable toolbar
// button.
WizardCommands::WizardCommands(app::Session& session, MainWindow& window, RefreshCommand& refresh,
                               CompareRunner& comparisons, SnapshotController& snapshots,
                               upload::UploadQueue& queue)
    : QObject(&window),
      session_(session),
      window_(window),
      refresh_(refresh),
      snapshots_(snapshots),
      queue_(queue),
      wizard_(new WizardWindow(&window)) {
    const WizardServices services{session_, queue_, [this] { LookForModifiedFiles(); },
                                  [this] { RefreshAfterWizard(); },
                                  [&comparisons] { return comparisons.IsRunning(); }};
    synch_ = new SynchWizard(*wizard_, services);
    compare_ = new CompareWizard(*wizard_, services);
    connect(&comparisons, &CompareRunner::finished, this, [this] {
        synch_->ComparisonEnded();
        compare_->ComparisonEnded();
    });
    MainToolBar& bar = *window_.ToolBar();
    // Shown pressed while their page is open.
    for (QAction* button : {bar.compareWizard, bar.synchWizard}) {
        button->setCheckable(true);
    }
    connect(bar.compareWizard, &QAction::triggered, this, &WizardCommands::CompareWizardCommand);
    connect(window_.Menu().compareWizard, &QAction::triggered, this, &WizardCommands::CompareWizardCommand);
    connect(bar.synchWizard, &QAction::triggered, this, &WizardCommands::SynchWizardCommand);
    connect(window_.Menu().synchWizard, &QAction::triggered, this, &WizardCommands::SynchWizardCommand);
    connect(wizard_, &QDialog::finished, this, [this] {
        window_.update();
        ReleaseButtons();
    });
}

WizardCommands::~WizardCommands() {
    // The window's pages reach the session, which may go before the main window.
    delete wizard_;
}

void WizardCommands::LookForModifiedFiles() {
    // A callback that is set replaces the whole default scan, project check included.
    if (lookForModifiedFiles) {
        lookForModifiedFiles();
        return;
    }
    if (!session_.HasProject()) {
        return;
    }
    // Without a callback the settings count as valid.
    const bool valid = !settingsValidQuietly || settingsValidQuietly();
    static_cast<void>(queue_.LookForModifiedFiles(app::QueueScanSettingsOf(session_, valid),
                                                  session_.Uploads(), session_.RemoteFiles(),
                                                  session_.ProcessContext().ui));
}

void WizardCommands::RefreshThen(std::function<void()> then) {
    refresh_.Run();
    WhenRefreshEnded(std::move(then));
}

// Runs the step at once when no refresh is under way, so a refresh that ended inside Run() is not
// waited for. Otherwise the single-shot connection runs it once and not again after later
// refreshes. The signal's bool is dropped, so the step runs whatever the outcome.
void WizardCommands::WhenRefreshEnded(std::function<void()> then) {
    if (!refresh_.Running()) {
        then();
        return;
    }
    connect(
        &refresh_, &RefreshCommand::ended, this, [then = std::move(then)](bool) { then(); },
        Qt::SingleShotConnection);
}

void WizardCommands::RefreshAfterWizard() {
    // Raised before the refresh and lowered after the queue scan, so the wizard just closed is not
    // opened again automatically in between.
    flagWizardClosing = true;
    RefreshThen([this] {
        LookForModifiedFiles();
        flagWizardClosing = false;
    });
}

void WizardCommands::ForgetChosenFiles() {
    synch_->Selection().Clear();
}

void WizardCommands::AutoOpenCompareWizard() {
    // With no flag set, a project comparison that counts 3 updated files of the same size opens
    // the wizard; a count of 0 does not.
    if (flagWizardClosing || flagSkipCompareWizard || (skipCompareSimilar && skipCompareSimilar()) ||
        session_.isCommandLineTask || session_.Comparison().SameSizeUpdatedCount <= 0 ||
        flagAutoCompareWizard) {
        return;
    }
    // Tells CompareWizardCommand to skip its own refresh. The wizard opens without blocking, so
    // the flag may drop while the window is still showing.
    flagAutoCompareWizard = true;
    CompareWizardCommand();
    flagAutoCompareWizard = false;
}

void WizardCommands::CompareWizardCommand() {
    if (!session_.HasProject() || (validateSettings && !validateSettings())) {
        ReleaseButtons();
        return;
    }
    if (flagAutoCompareWizard) {
        OpenWhenSnapshot(kNoSnapshotCompare, [this] { ShowCompareWizard(); });
        return;
    }
    // This refresh is followed by the wizard anyway, so the automatic opening is held off until it
    // ends.
    flagSkipCompareWizard = true;
    RefreshThen([this] {
        flagSkipCompareWizard = false;
        OpenWhenSnapshot(kNoSnapshotCompare, [this] { ShowCompareWizard(); });
    });
}

void WizardCommands::SynchWizardCommand() {
    if (!session_.HasProject() || (validateSettings && !validateSettings())) {
        ReleaseButtons();
        return;
    }
    OpenWhenSnapshot(kNoSnapshotSynch, [this] { ShowSynchWizard(); });
}

void WizardCommands::OpenWhenSnapshot(const char* question, const std::function<void()>& show) {
    if (FileExists(session_.Context().snapshotFn)) {
        show();
        return;
    }
    // No and Cancel are treated alike: nothing is generated and the wizard stays closed.
    if (session_.ProcessContext().ui.AskYesNoCancel(question) != Answer::Yes) {
        ReleaseButtons();
        return;
    }
    // The Generate command ends by starting its Refresh, whose comparison rebuilds the rows on a worker: the
    // wizard fills its lists from them only once that comparison has ended, and does not open a second time
    // from that Refresh's end.
    const bool skipping = flagSkipCompareWizard;
    flagSkipCompareWizard = true;
    snapshots_.Generate([this, show, skipping] {
        WhenRefreshEnded([this, show, skipping] {
            flagSkipCompareWizard = skipping;
            // The file decides whether the snapshot succeeded, since the callback carries no
            // result.
            if (FileExists(session_.Context().snapshotFn)) {
                show();
            } else {
                ReleaseButtons();
            }
        });
    });
}

void WizardCommands::ShowCompareWizard() {
    wizard_->SizeAndCentre(&window_);
    compare_->Prepare();
    // Needed when the command came from the menu or opened automatically, as the toolbar button
    // was not clicked then.
    window_.ToolBar()->compareWizard->setChecked(true);
    wizard_->open();
}

void WizardCommands::ShowSynchWizard() {
    wizard_->SizeAndCentre(&window_);
    synch_->Prepare();
    window_.ToolBar()->synchWizard->setChecked(true);
    wizard_->open();
}

// setChecked does not fire triggered, so releasing the buttons starts no command. Both are
// released because either page may have been open.
void WizardCommands::ReleaseButtons() {
    MainToolBar& bar = *window_.ToolBar();
    bar.compareWizard->setChecked(false);
    bar.synchWizard->setChecked(false);
}

}  // namespace pellwick::gui
