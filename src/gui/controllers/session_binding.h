// Binds the open-project session to the main window: the session's hooks as window actions, the first
// showing, the start timer, the close question and the window's comparison runs.
#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line_run.h"
#include "app/session.h"
#include "common/context.h"
#include "gui/controllers/compare_runner.h"
#include "gui/controllers/file_commands.h"
#include "gui/controllers/refresh_command.h"
#include "gui/controllers/settings_dialog_binding.h"
#include "gui/controllers/snapshot_controller.h"
#include "gui/controllers/window_commands.h"
#include "gui/port/posted_calls.h"
#include "upload/upload_queue.h"

namespace pellwick::gui {

class ChangeMonitorBinding;
class CommandLineSteps;
class MainWindow;
class QueueController;
class SettingsDialog;
class WizardCommands;
class UploadRunner;

// Owned by the window and destroyed before it; lives on the user-interface thread.
class SessionBinding : public QObject, public app::SessionHooks {
    Q_OBJECT

  public:
    static constexpr int kStartTimerMs = 100;

    // args: the command line's arguments without the program.
    SessionBinding(MainWindow& window, const Context& context, std::vector<std::string> args);
    ~SessionBinding() override;

    app::Session& Session() { return *session_; }
    CompareRunner& Comparisons() { return *comparisons_; }
    bool StartTimerDone() const { return commandLineRun_->Done(); }

    // The session's steps that the window has.
    void SetTitle(const std::string& title) override;
    void ShowErrorPanel(bool visible) override;
    void EnableProjectCommands(bool enabled) override;
    void ShowRecentProjectsMenu(const std::optional<std::vector<std::string>>& captions) override {
        windowCommands_->ShowRecentProjects(captions);
    }
    void ShowLocalRemotePage() override;
    void ShowProjectManagerPage() override;
    bool IsLocalRemotePageVisible() override;
    bool IsShiftHeld() override;
    // From the single-instance channel's thread.
    void RaiseWindow() override;

    // The connection settings dialog.
    void CopySettingsToDialog() override { settings_->CopySettings(); }
    bool IsConnectionDialogOpen() override { return settings_->IsOpen(); }
    void OpenConnectionSettings(int page) override { settings_->Open(page, false); }
    bool ValidateSettingsSilently() override { return settings_->Validate(false); }
    // Opens the dialog on a page; with forceValidation it validates with messages once it shows.
    void OpenSettingsDialog(int page, bool forceValidation) { settings_->Open(page, forceValidation); }
    SettingsDialog& Dialog() { return settings_->Dialog(); }

    void ClearLists() override;
    void BeforeStateLoad() override;
    void ShowProjectPaths() override;
    void Refresh() override;
    RefreshCommand& RefreshRun() { return *refresh_; }
    SnapshotController& Snapshots() { return *snapshots_; }
    FileCommands& Files() { return *files_; }
    WizardCommands& Wizards() { return *wizards_; }
    upload::UploadQueue& UploadQueue();
    QueueController& Queue() { return *queue_; }
    UploadRunner& Uploads() { return *uploads_; }

    // The save dialog is not built yet: it counts as cancelled.
    void StartChangeMonitor() override;
    void StopChangeMonitor() override;
    ChangeMonitorBinding& Monitor() { return *monitor_; }
    std::optional<std::string> AskSaveAsPath(const std::string&, const std::string&,
                                             const std::string&) override {
        return std::nullopt;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void WireComparisonPage();
    void WireWizards();
    void WireUploadQueue();
    void FirstShow();
    void ShowOpenProject(bool open);
    void BringWindowForward();

    MainWindow& window_;
    std::vector<std::string> args_;
    std::unique_ptr<app::Session> session_;
    // After the session: a running comparison reads the session's state, so it ends first.
    std::unique_ptr<CompareRunner> comparisons_;
    // Owned by the window (Qt parents); they reach the session, so the binding outlives neither's use.
    SnapshotController* snapshots_ = nullptr;
    RefreshCommand* refresh_ = nullptr;
    FileCommands* files_ = nullptr;
    WizardCommands* wizards_ = nullptr;
    QueueController* queue_ = nullptr;
    UploadRunner* uploads_ = nullptr;
    ChangeMonitorBinding* monitor_ = nullptr;
    // The dialog is owned by the window, made once and reused.
    SettingsDialogBinding* settings_ = nullptr;
    WindowCommands* windowCommands_ = nullptr;
    bool formInitialized_ = false;
    std::unique_ptr<CommandLineSteps> commandLineSteps_;
    std::unique_ptr<app::CommandLineRun> commandLineRun_;
    // The single-instance channel's raise requests, handed to this thread.
    PostedCalls posted_;
};

}  // namespace pellwick::gui
