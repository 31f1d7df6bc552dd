// The wizards' commands in the main window: opening either page (with the snapshot question when there is
// none), the comparison wizard's automatic opening after a Refresh with its flags, the refresh after a
// wizard's work, and emptying the chosen files at a project load and after a snapshot.
#pragma once

#include <QObject>

#include <functional>

#include "app/session.h"
#include "upload/upload_queue.h"

namespace pellwick::gui {

class CompareRunner;
class CompareWizard;
class MainWindow;
class RefreshCommand;
class SnapshotController;
class SynchWizard;
class WizardWindow;

inline constexpr const char* kNoSnapshotCompare =
    "There is no snapshot available (cw). Would you like to generate one now?";
inline constexpr const char* kNoSnapshotSynch =
    "There is no snapshot available (sw). Would you like to generate one now?";

class WizardCommands : public QObject {
    Q_OBJECT

  public:
    // Everything handed in outlives the commands; the wizard window is made here, once.
    WizardCommands(app::Session& session, MainWindow& window, RefreshCommand& refresh,
                   CompareRunner& comparisons, SnapshotController& snapshots, upload::UploadQueue& queue);
    ~WizardCommands() override;

    // bCompWizardClick / bSynchWizardClick.
    void CompareWizardCommand();
    void SynchWizardCommand();
    // The Refresh command's after-refresh step: the comparison wizard opens by itself when the comparison
    // found same-size pairs that differ only in time.
    void AutoOpenCompareWizard();
    // RefreshAfterWizard: the Refresh command, which then does not reopen the comparison wizard, and the
    // queue rebuilt.
    void RefreshAfterWizard();
    // A project loads / a new snapshot is stored: the synchronization wizard's chosen files are forgotten.
    void ForgetChosenFiles();

    WizardWindow& Window() const { return *wizard_; }
    SynchWizard& Synch() const { return *synch_; }
    CompareWizard& Compare() const { return *compare_; }

    // The settings check with messages (the connection dialog's); without one the settings count as valid.
    std::function<bool()> validateSettings;
    // The same check without messages, for the queue's scan.
    std::function<bool()> settingsValidQuietly;
    // The hidden option "skip comparing similar files after an upload".
    std::function<bool()> skipCompareSimilar;
    // The window's scan for modified files, which also shows the queue; without it the queue is scanned here.
    std::function<void()> lookForModifiedFiles;

    bool flagWizardClosing = false;
    bool flagSkipCompareWizard = false;
    bool flagAutoCompareWizard = false;

  private:
    void LookForModifiedFiles();
    // Runs the Refresh command, then `then` once it has ended (at once when it did not start).
    void RefreshThen(std::function<void()> then);
    // Runs `then` once the running Refresh command has ended, or at once when none runs.
    void WhenRefreshEnded(std::function<void()> then);
    // The snapshot prompts: show the page when the snapshot exists, else offer to generate one.
    void OpenWhenSnapshot(const char* question, const std::function<void()>& show);
    void ShowCompareWizard();
    void ShowSynchWizard();
    void ReleaseButtons();

    app::Session& session_;
    MainWindow& window_;
    RefreshCommand& refresh_;
    SnapshotController& snapshots_;
    upload::UploadQueue& queue_;
    WizardWindow* wizard_ = nullptr;
    SynchWizard* synch_ = nullptr;
    CompareWizard* compare_ = nullptr;
};

}  // namespace pellwick::gui
