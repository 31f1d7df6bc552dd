// Builds the menu bar's items in their order; the window and the session binding wire them.
#include "gui/widgets/main_menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace pellwick::gui {

// Fills the menu bar from left to right and returns pointers to its items, so callers can connect
// or enable them without searching by caption. The order of the calls is the order on screen. The
// returned struct owns nothing: the items belong to their menus and the menus to the bar. No item
// is connected here.
MainMenu BuildMainMenu(QMenuBar& bar) {
    MainMenu menu;
    QMenu* file = bar.addMenu(QObject::tr("&File"));
    menu.newProject = file->addAction(QObject::tr("New project"));
    menu.recentProjects = file->addMenu(QObject::tr("Recent projects"));
    menu.recentProjects->setEnabled(false);
    menu.closeProject = file->addAction(QObject::tr("Close project"));
    menu.closeProject->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    file->addSeparator();
    menu.exit = file->addAction(QObject::tr("Exit"));

    QMenu* tools = bar.addMenu(QObject::tr("&Tools"));
    menu.synchWizard = tools->addAction(QObject::tr("Synchronization Wizard"));
    menu.compareWizard = tools->addAction(QObject::tr("Comparison Wizard"));

    QMenu* project = bar.addMenu(QObject::tr("&Project"));
    menu.connectionSettings = project->addAction(QObject::tr("Connection settings"));
    menu.monitorPaths = project->addAction(QObject::tr("Monitor paths"));
    menu.timeOffset = project->addAction(QObject::tr("Time offset"));
    menu.impersonation = project->addAction(QObject::tr("Impersonation"));

    QMenu* view = bar.addMenu(QObject::tr("&View"));
    menu.options = view->addAction(QObject::tr("Options..."));

    QMenu* help = bar.addMenu(QObject::tr("&Help"));
    menu.feedback = help->addAction(QObject::tr("Feedback"));
    menu.checkForUpdates = help->addAction(QObject::tr("Check for Updates..."));
    menu.about = help->addAction(QObject::tr("About"));
    menu.supportForums = help->addAction(QObject::tr("Support forums"));
    // A QMenu does not show its actions' tool tips unless told to. The loop runs last so that it
    // reaches all the menus added above, and it needs each entry of the bar to be a menu, since
    // menu() is null for a plain action.
    for (QAction* top : bar.actions()) {
        top->menu()->setToolTipsVisible(true);
    }
    return menu;
}

}  // namespace pellwick::gui
