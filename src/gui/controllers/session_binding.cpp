// The session's hooks as window actions, and the window's show, start-timer and close steps.
#include "gui/controllers/session_binding.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "app/recent_projects.h"
#include "app/startup.h"
#include "gui/controllers/change_monitor_binding.h"
#include "gui/controllers/command_line_steps.h"
#include "gui/controllers/project_commands.h"
#include "gui/controllers/queue_controller.h"
#include "gui/controllers/upload_runner.h"
#include "gui/controllers/upload_wiring.h"
#include "gui/controllers/window_placement.h"
#include "gui/controllers/wizard_commands.h"
#include "gui/dialogs/settings_dialog.h"
#include "gui/pages/comparison_page.h"
#include "gui/pages/project_manager_page.h"
#include "gui/widgets/debug_panel.h"
#include "gui/widgets/main_toolbar.h"
#include "gui/widgets/main_window.h"

namespace pellwick::gui {

// Ties one session to one window: it builds the controllers, passes them to each other, and
// answers the session's hooks by acting on the pages. Control comes in from two sides, from the
// session through the hook methods and from the window through the event filter, which handles the
// first show and each close. The controllers hold references to one another, so they are created
// in order of need and deleted with the users before the used. The first show loads the settings
// and then starts the command-line run from a timer.
SessionBinding::SessionBinding(MainWindow& window, const Context& context, std::vector<std::string> args)
    : window_(window), args_(std::move(args)) {
    app::SessionOptions options;
    options.forceNomutex = app::SkipsInstanceTest(args_);
    options.showsWindow = true;
    session_ = std::make_unique<app::Session>(context, *this, options);
    comparisons_ = std::make_unique<CompareRunner>(*session_);
    if (app::CommandLineProjectFn(args_, context.dataFolder)) {
        window_.ShowPage(MainWindow::Page::LocalRemoteFiles);
    }
    window_.setWindowTitle(QString::fromStdString(session_->Title()));
    window_.ProjectManager()->AttachSession(*session_);
    settings_ = new SettingsDialogBinding(window_, *session_, this);
    // Before the pages that reach the queue.
    queue_ = new QueueController(*session_, window_);
    // The comparison page is wired first, because the upload wiring uses the snapshots and file
    // commands created there. The window commands take parts of both and follow.
    WireComparisonPage();
    WireUploadQueue();
    windowCommands_ =
        new WindowCommands(window_, *session_, {*snapshots_, *refresh_, *files_, *queue_}, this);
    SetProjectCommandsEnabled(window_, false);
    ShowOpenProject(false);
    // Installed last, since the filter uses the upload runner and the command-line steps made
    // above.
    window_.installEventFilter(this);
}

SessionBinding::~SessionBinding() {
    // Removed first, so that a late window event cannot reach controllers that are being deleted.
    window_.removeEventFilter(this);
    // They reach the session, which goes with this binding; the uploads first, as they reach the others.
    delete wizards_;
    // A batch still running ends before the monitor that waits for it goes.
    uploads_->Shutdown();
    delete monitor_;
    delete uploads_;
    // From here on each object goes before those it refers to: the file commands hold the refresh
    // and the snapshots, and the refresh holds the snapshots.
    delete queue_;
    delete files_;
    delete refresh_;
    delete snapshots_;
}

void SessionBinding::WireComparisonPage() {
    ComparisonPage& page = *window_.Comparison();
    page.Attach(session_->Comparison());
    snapshots_ = new SnapshotController(*session_, page, &window_);
    // Goes through this class's Refresh, which does nothing without an open project.
    snapshots_->afterSnapshot = [this] { Refresh(); };
    snapshots_->showAgeElsewhere = [this](const QString& age) {
        window_.Debug()->edSnapshotAge->setText(age);
    };
    refresh_ = new RefreshCommand(*session_, *comparisons_, page, *snapshots_, &window_);
    refresh_->validateSettings = [this] { return settings_->Validate(true); };
    // The reload empties the list; the row selected now is selected again after the next comparison.
    connect(&settings_->Dialog(), &SettingsDialog::okConfirmed, this,
            [this] { refresh_->nextSelection = window_.Comparison()->RememberSelection(); });
    files_ = new FileCommands(*session_, window_, *snapshots_, *refresh_);
    const app::CommandLineTasks tasks = app::ParseCommandLineTasks(args_);
    files_->downloadPath = tasks.downloadPath;
    files_->skipSameSize = tasks.skipSameSize;
    // Needs the queue, the refresh, the comparison runner and the snapshots, and sets hooks on two
    // of them, so it comes after their creation.
    WireWizards();
    commandLineSteps_ = std::make_unique<CommandLineSteps>(
        window_, *session_, CommandLineSteps::Commands{*snapshots_, *refresh_, *comparisons_, *files_});
    commandLineRun_ = std::make_unique<app::CommandLineRun>(*session_, *commandLineSteps_, args_);
}

void SessionBinding::WireWizards() {
    wizards_ = new WizardCommands(*session_, window_, *refresh_, *comparisons_, *snapshots_, queue_->Queue());
    wizards_->validateSettings = [this] { return settings_->Validate(true); };
    wizards_->settingsValidQuietly = [this] { return settings_->Validate(false); };
    wizards_->skipCompareSimilar = [this] {
        // Looked up by object name at each call; when there is no such box, the option counts as
        // off.
        const auto* box = window_.findChild<QCheckBox*>("cbSkipCompareSimilarAfterUpload");
        return box && box->isChecked();
    };
    refresh_->afterRefresh = [this] { wizards_->AutoOpenCompareWizard(); };
    snapshots_->cleanUp = [this] { wizards_->ForgetChosenFiles(); };
    wizards_->lookForModifiedFiles = [this] { queue_->LookForModifiedFiles(); };
}

void SessionBinding::WireUploadQueue() {
    // Created before the monitor, which takes a reference to it.
    uploads_ = new UploadRunner(*session_, window_, *queue_, *snapshots_);
    monitor_ = new ChangeMonitorBinding(
        *queue_, *uploads_, [this] { return settings_->IsOpen(); },
        [this](const std::string& text) { session_->ProcessContext().ui.Information(text); }, &window_);
    WireUploadCommands(window_, {*queue_, *files_, *uploads_, *monitor_, *settings_}, *this);
}

void SessionBinding::StartChangeMonitor() {
    monitor_->Start(session_->Context().localRootDir, session_->isCommandLineTask);
}

void SessionBinding::StopChangeMonitor() {
    monitor_->Stop();
}

upload::UploadQueue& SessionBinding::UploadQueue() {
    return queue_->Queue();
}

// The session's hook and the end of a snapshot both come through here, so the project check covers
// the two.
void SessionBinding::Refresh() {
    if (session_->HasProject()) {
        refresh_->Run();
    }
}

void SessionBinding::ClearLists() {
    window_.Comparison()->ComparisonEnded(false);
    queue_->ClearList();
}

void SessionBinding::BeforeStateLoad() {
    wizards_->ForgetChosenFiles();
    window_.Comparison()->labelSnapshotAge->setText("--");
    monitor_->StopTimer();
}

void SessionBinding::ShowProjectPaths() {
    window_.Comparison()->SetProjectPaths(QString::fromStdString(session_->Settings().localRootDirectory),
                                          QString::fromStdString(session_->Context().remoteRootUrlPath));
}

void SessionBinding::SetTitle(const std::string& title) {
    window_.setWindowTitle(QString::fromStdString(title));
}

void SessionBinding::ShowErrorPanel(bool visible) {
    window_.ToolBar()->SetErrorPanelVisible(visible);
}

void SessionBinding::EnableProjectCommands(bool enabled) {
    SetProjectCommandsEnabled(window_, enabled);
    // Only disabling empties the queue list. Enabling leaves its rows alone, while the project
    // list is shown anew in both cases.
    if (!enabled) {
        queue_->ClearList();
    }
    ShowOpenProject(enabled);
    window_.ProjectManager()->ShowProjects();
}

void SessionBinding::ShowLocalRemotePage() {
    window_.ShowPage(MainWindow::Page::LocalRemoteFiles);
    snapshots_->ShowAgeOrDash();
}

void SessionBinding::ShowProjectManagerPage() {
    window_.ShowPage(MainWindow::Page::ProjectManager);
}

bool SessionBinding::IsLocalRemotePageVisible() {
    // The page alone is not enough: the constructor may already choose this page while the window
    // is still hidden.
    return window_.isVisible() && window_.CurrentPage() == MainWindow::Page::LocalRemoteFiles;
}

bool SessionBinding::IsShiftHeld() {
    // Asks for the keys held down right now; the state kept from the last input event could be out
    // of date.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

void SessionBinding::RaiseWindow() {
    // The window is only touched on the user-interface thread.
    posted_.Post([this] { BringWindowForward(); });
}

// Closing runs in a fixed order: stop the uploads, save the window's position, ask the session,
// shut the uploads down. Either question can refuse, and the event is then ignored and swallowed,
// so the window stays open. After a handover none of these steps run, and a close that follows the
// command-line tasks skips only the question about the uploads.
bool SessionBinding::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_) {
        // A window gets a show event each time it reappears; the flag limits the start-up steps to
        // the first.
        if (event->type() == QEvent::Show && !formInitialized_) {
            FirstShow();
        } else if (event->type() == QEvent::Close && !commandLineSteps_->HandedOver()) {
            if (!commandLineSteps_->ClosingAfterTasks() && !uploads_->StopForClose()) {
                event->ignore();
                return true;
            }
            // Saved before the session is asked, so the position is kept even if the close is then
            // refused.
            SaveWindowToPositionsFile(window_, app::PositionsFn(session_->DataFolderPath()));
            if (!session_->CloseQuery()) {
                event->ignore();
                return true;
            }
            // Waits until nothing can refuse the close any more, as the window would otherwise
            // stay open with its uploads shut down.
            uploads_->Shutdown();
        }
    }
    return QObject::eventFilter(watched, event);
}

void SessionBinding::FirstShow() {
    // Set before the steps below, so that another show event during them does not start them
    // again.
    formInitialized_ = true;
    // Loaded before the settings are shown and before the question of whether the last project
    // opens.
    session_->LoadApplicationSettings();
    PlaceWindowFromPositionsFile(window_, session_->ProcessContext().ui,
                                 app::PositionsFn(session_->DataFolderPath()));
    ShowApplicationSettings(window_, session_->AppSettings());
    ShowOpenProject(false);
    session_->CollectProjects();
    ShowRecentProjectsMenu(app::BuildRecentProjectsMenu(session_->RecentFn(), session_->DataFolderPath()));
    if (session_->OpensLastProjectOnStartup()) {
        window_.ShowPage(MainWindow::Page::LocalRemoteFiles);
    }
    // Runs from the event loop after this show has been handled. The binding is the timer's
    // context, so the call is dropped if the binding goes first.
    QTimer::singleShot(kStartTimerMs, this, [this] { commandLineRun_->Start(); });
}

void SessionBinding::ShowOpenProject(bool open) {
    ShowOpenProjectStatus(window_, *session_, open);
}

void SessionBinding::BringWindowForward() {
    // Raising does not restore a minimized window, so that is done first.
    if (window_.isMinimized()) {
        window_.showNormal();
    }
    window_.raise();
    window_.activateWindow();
}

}  // namespace pellwick::gui
