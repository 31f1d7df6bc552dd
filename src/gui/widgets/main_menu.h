// The main window's menu bar: File, Tools, Project, View and Help with their items.
#pragma once

#include <QObject>

class QAction;
class QMenu;
class QMenuBar;

namespace pellwick::gui {

struct MainMenu {
    QAction* newProject = nullptr;
    QMenu* recentProjects = nullptr;
    QAction* closeProject = nullptr;
    QAction* exit = nullptr;
    QAction* synchWizard = nullptr;
    QAction* compareWizard = nullptr;
    // The Project menu's items open the settings dialog on its pages 0 to 3.
    QAction* connectionSettings = nullptr;
    QAction* monitorPaths = nullptr;
    QAction* timeOffset = nullptr;
    QAction* impersonation = nullptr;
    QAction* options = nullptr;
    QAction* feedback = nullptr;
    QAction* checkForUpdates = nullptr;
    QAction* about = nullptr;
    QAction* supportForums = nullptr;
};

MainMenu BuildMainMenu(QMenuBar& bar);

}  // namespace pellwick::gui
