// The session's hooks as window actions, and the window's show, start-timer and close steps.
#include "gui/session_binding.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>

#include "app/startup.h"
#include "common/files.h"
#include "gui/main_toolbar.h"
#include "gui/main_window.h"

namespace pellwick::gui {

SessionBinding::SessionBinding(MainWindow& window, SessionStart start)
    : window_(window), start_(std::move(start)) {
    app::SessionOptions options;
    options.dataFolder = start_.dataFolder;
    options.forceNomutex = app::SkipsInstanceTest(start_.args);
    session_ = std::make_unique<app::Session>(options, MakeHooks());
    if (app::CommandLineProjectFn(start_.args, start_.dataFolder)) {
        window_.ShowPage(MainWindow::Page::LocalRemoteFiles);
    }
    window_.setWindowTitle(QString::fromStdString(session_->Title()));
    ShowOpenProject(false);
    window_.installEventFilter(this);
}

SessionBinding::~SessionBinding() {
    window_.removeEventFilter(this);
}

app::SessionHooks SessionBinding::MakeHooks() {
    app::SessionHooks hooks;
    hooks.setTitle = [this](const std::string& title) {
        window_.setWindowTitle(QString::fromStdString(title));
    };
    hooks.showErrorPanel = [this](bool visible) { window_.ToolBar()->SetErrorPanelVisible(visible); };
    hooks.enableProjectCommands = [this](bool enabled) { ShowOpenProject(enabled); };
    hooks.showLocalRemotePage = [this] { window_.ShowPage(MainWindow::Page::LocalRemoteFiles); };
    hooks.showProjectManagerPage = [this] { window_.ShowPage(MainWindow::Page::ProjectManager); };
    hooks.isLocalRemotePageVisible = [this] {
        return window_.isVisible() && window_.CurrentPage() == MainWindow::Page::LocalRemoteFiles;
    };
    // The channel calls from its own thread; the window is only touched on the user-interface thread.
    hooks.raiseWindow = [this] {
        QMetaObject::invokeMethod(
            this, [this] { RaiseWindow(); }, Qt::QueuedConnection);
    };
    return hooks;
}

bool SessionBinding::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_) {
        if (event->type() == QEvent::Show && !formInitialized_) {
            FirstShow();
        } else if (event->type() == QEvent::Close && !ending_ && !session_->CloseQuery()) {
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void SessionBinding::FirstShow() {
    formInitialized_ = true;
    session_->LoadApplicationSettings();
    ShowOpenProject(false);
    session_->CollectProjects();
    const app::ApplicationSettings& settings = session_->AppSettings();
    if (settings.openLastProjectOnStartup && !settings.lastProjectName.empty() &&
        FileExists(settings.lastProjectName)) {
        window_.ShowPage(MainWindow::Page::LocalRemoteFiles);
    }
    QTimer::singleShot(kStartTimerMs, this, [this] { TimerInit(); });
}

void SessionBinding::TimerInit() {
    session_->CollectAppUrlsAndFilter();
    const auto projectFn = app::ProjectToOpenAtStart(start_.args, session_->AppSettings(), start_.dataFolder);
    if (projectFn && app::AnotherInstanceShowsProjectFile(start_.args, *projectFn)) {
        ending_ = true;
        window_.close();
        QCoreApplication::exit(0);
        return;
    }
    session_->SetProject(projectFn.value_or(std::string()));
    ShowOpenProject(session_->HasProject());
    startTimerDone_ = true;
}

void SessionBinding::ShowOpenProject(bool open) {
    const std::string& name = session_->ProjectStore().ProjectName();
    // An open project without a name also reads as "No project open".
    window_.SetStatusText(open && !name.empty() ? QString::fromStdString("Project \"" + name + "\" open")
                                                : QStringLiteral("No project open"));
}

void SessionBinding::RaiseWindow() {
    if (window_.isMinimized()) {
        window_.showNormal();
    }
    window_.raise();
    window_.activateWindow();
}

}  // namespace pellwick::gui
