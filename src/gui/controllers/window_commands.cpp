// The window's own commands: F5, the snapshot buttons, the debug panel, the help links and the project menu.
#include "gui/controllers/window_commands.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "common/files.h"
#include "common/shell.h"
#include "common/ui.h"
#include "gui/controllers/file_commands.h"
#include "gui/controllers/help_links.h"
#include "gui/controllers/queue_controller.h"
#include "gui/controllers/refresh_command.h"
#include "gui/controllers/snapshot_controller.h"
#include "gui/dialogs/options_panel.h"
#include "gui/pages/comparison_page.h"
#include "gui/pages/project_manager_page.h"
#include "gui/widgets/debug_panel.h"
#include "gui/widgets/main_menu.h"
#include "gui/widgets/main_toolbar.h"
#include "gui/widgets/main_window.h"
#include "gui/widgets/path_fields_bar.h"

namespace pellwick::gui {

// Turns the window's clicks and menu choices into calls on the session and on the snapshot,
// refresh, queue and file controllers. The constructor makes the fixed connections once and needs
// no open project, because handlers such as Refresh ask the session at the click.
// ShowRecentProjects can be called repeatedly: it rebuilds its submenu together with the items'
// connections. ShowApplicationSettings pushes the settings into the panels, and the debug check
// box can send its new state back through the signal connected here.
WindowCommands::WindowCommands(MainWindow& window, app::Session& session, Commands commands, QObject* parent)
    : QObject(parent), window_(window), session_(session), commands_(commands) {
    connect(window_.actionRefresh, &QAction::triggered, this, &WindowCommands::RefreshPage);
    WireComparisonPage();
    WireDebugPanel();
    WireMenu();
}

// On pages other than the two tested here, F5 does nothing.
void WindowCommands::RefreshPage() {
    if (!session_.HasProject()) {
        return;
    }
    if (window_.CurrentPage() == MainWindow::Page::LocalRemoteFiles) {
        commands_.refresh.Run();
    } else if (window_.CurrentPage() == MainWindow::Page::UploadQueue) {
        commands_.queue.LookForModifiedFiles();
    }
}

// Unlike F5 this does not look at the page shown, so the compare button and the first visit to an
// empty comparison page both start a comparison through it.
void WindowCommands::Refresh() {
    if (session_.HasProject()) {
        commands_.refresh.Run();
    }
}

void WindowCommands::WireComparisonPage() {
    ComparisonPage& page = *window_.Comparison();
    connect(page.bStartCompareTrees, &QPushButton::clicked, this, &WindowCommands::Refresh);
    connect(page.bGetRemoteSnapshot, &QPushButton::clicked, this, [this] {
        if (session_.HasProject()) {
            commands_.snapshots.Generate();
        }
    });
    // Bound to the controller itself, so this connection lasts as long as the button and the
    // controller, whatever happens to this object.
    connect(page.bQuerySnapshotAge2, &QToolButton::clicked, &commands_.snapshots,
            &SnapshotController::UpdateAge);
    // Capturing the reference `page` by reference binds to the page object, so the lambda stays
    // valid after this function returns. The path is read at the double click and not when
    // connecting.
    connect(page.PathFields(), &PathFieldsBar::localDoubleClicked, this, [this, &page] {
        ShowIfFailed(session_.ProcessContext().ui,
                     OpenWithShell(session_.ProcessContext().shellTools,
                                   page.PathFields()->edLocalPath->text().toStdString(), "", ""));
    });
    connect(window_.ToolBar()->localRemoteFiles, &QAction::triggered, this, [this] {
        commands_.snapshots.ShowAgeOrDash();
        window_.Comparison()->List()->setFocus();
        // Only an empty list starts a comparison: with 0 rows Refresh runs, with 12 rows the page
        // comes back as it was left.
        if (window_.Comparison()->Model().rowCount() == 0) {
            Refresh();
        }
    });
    // The size format is read again when the panel closes, so a change made there reaches the list
    // without a new comparison.
    connect(window_.Options(), &OptionsPanel::closed, this,
            [this] { window_.Comparison()->SetSizeInBytes(session_.AppSettings().sizeInBytes); });
}

void WindowCommands::WireDebugPanel() {
    DebugPanel& debug = *window_.Debug();
    connect(debug.debugMode, &QCheckBox::toggled, this,
            [this](bool checked) { session_.SetDebugMode(checked); });
    connect(debug.viewSnapshot, &QPushButton::clicked, this, [this] {
        if (!session_.HasProject()) {
            return;
        }
        const std::string& fn = session_.Context().snapshotFn;
        // Tested before the viewer starts, so a missing snapshot gives a message with its path
        // instead of a viewer with nothing to open.
        if (!FileExists(fn)) {
            session_.ProcessContext().ui.Information("Snapshot file does not exist, " + fn);
            return;
        }
        // The quotes keep a path containing spaces together as one argument for the viewer.
        ShowIfFailed(session_.ProcessContext().ui,
                     OpenWithShell(session_.ProcessContext().shellTools,
                                   session_.AppSettings().snapshotViewerPath, "\"" + fn + "\"", ""));
    });
    connect(debug.querySnapshotAge, &QPushButton::clicked, this, [this] {
        if (session_.HasProject()) {
            commands_.snapshots.UpdateAge();
        }
    });
    connect(debug.getHttpList, &QPushButton::clicked, this, [this] {
        if (session_.HasProject()) {
            commands_.files.RebuildFromListing();
        }
    });
    connect(debug.openLocalRoot, &QPushButton::clicked, this, [this] {
        if (session_.HasProject()) {
            ShowIfFailed(
                session_.ProcessContext().ui,
                OpenWithShell(session_.ProcessContext().shellTools, session_.Context().localRootDir, "", ""));
        }
    });
    connect(debug.addAllToQueue, &QPushButton::clicked, this, [this] {
        if (session_.HasProject()) {
            commands_.queue.AddAllToQueue();
        }
    });
}

void WindowCommands::WireMenu() {
    const MainMenu& menu = window_.Menu();
    // Each item is paired with a pointer to a settings member, not with the address text. The text
    // is looked up at the click, so a setting changed later takes effect without connecting again.
    const std::pair<QAction*, std::string app::ApplicationSettings::*> links[] = {
        {menu.feedback, &app::ApplicationSettings::feedbackUrl},
        {menu.checkForUpdates, &app::ApplicationSettings::updatesUrl},
        {menu.supportForums, &app::ApplicationSettings::supportUrl}};
    for (const auto& [item, url] : links) {
        connect(item, &QAction::triggered, this, [this, field = url] {
            OpenWebPage(session_.ProcessContext().shellTools, session_.AppSettings().*field);
        });
    }
    connect(menu.newProject, &QAction::triggered, window_.ProjectManager(), &ProjectManagerPage::NewProject);
    connect(menu.closeProject, &QAction::triggered, this, [this] {
        // Kept open by the user's answer, the project stays; the list shows either way.
        static_cast<void>(session_.CloseProject());
        window_.ProjectManager()->ShowProjects();
    });
}

// Clearing the menu deletes the items it owns and their connections with them, so repeated calls
// do not stack handlers. An empty list differs from nullopt: it leaves the submenu enabled but
// without items.
void WindowCommands::ShowRecentProjects(const std::optional<std::vector<std::string>>& captions) {
    QMenu* menu = window_.Menu().recentProjects;
    menu->clear();
    menu->setEnabled(captions.has_value());
    if (!captions) {
        return;
    }
    for (const std::string& caption : *captions) {
        // A literal "&" is doubled so the menu shows it; choosing the item takes the marks off again.
        QAction* item = menu->addAction(QString::fromStdString(caption).replace("&", "&&"));
        connect(item, &QAction::triggered, this, [this, item] {
            // Automatic uploading never carries over to another project.
            window_.ToolBar()->autoUpload->setChecked(false);
            // The item's text still has the doubled marks: the caption "R&D" is passed on as
            // "R&&D". It is copied before the open starts, and the item is not touched afterwards.
            if (session_.OpenRecentProject(item->text().toStdString())) {
                window_.ProjectManager()->ShowProjects();
            }
        });
    }
}

void ShowApplicationSettings(MainWindow& window, app::ApplicationSettings& settings) {
    window.Options()->Attach(settings);
    window.Comparison()->SetSizeInBytes(settings.sizeInBytes);
    // If this changes the box, toggled fires, and a connected WindowCommands passes the same value
    // to the session's SetDebugMode.
    window.Debug()->debugMode->setChecked(settings.debug);
    ShowHelpLinks(window.Menu(), settings);
}

}  // namespace pellwick::gui
