// The main window's commands that belong to no single part: Refresh by the page shown, the comparison page's
// snapshot buttons, the debug panel's buttons, the help links, New, Close and the recent projects.
#pragma once

#include <QObject>

#include "app/session.h"

namespace pellwick::gui {

class FileCommands;
class MainWindow;
class QueueController;
class RefreshCommand;
class SnapshotController;

class WindowCommands : public QObject {
    Q_OBJECT

  public:
    struct Commands {
        SnapshotController& snapshots;
        RefreshCommand& refresh;
        FileCommands& files;
        QueueController& queue;
    };

    // All outlive the commands' connections, which go with `parent`.
    WindowCommands(MainWindow& window, app::Session& session, Commands commands, QObject* parent);

    // The File, Recent projects submenu: captions, most recent first; nullopt disables it.
    void ShowRecentProjects(const std::optional<std::vector<std::string>>& captions);

  private:
    // F5: the comparison on the Local/Remote files page, the queue on the Upload queue page.
    void RefreshPage();
    // The Refresh command, with a project open.
    void Refresh();
    void WireComparisonPage();
    void WireDebugPanel();
    void WireMenu();

    MainWindow& window_;
    app::Session& session_;
    Commands commands_;
};

// The application settings shown where the window shows them: the Options panel, the sizes, the debug
// check box and the help links.
void ShowApplicationSettings(MainWindow& window, app::ApplicationSettings& settings);

}  // namespace pellwick::gui
