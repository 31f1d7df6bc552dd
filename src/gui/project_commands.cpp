// Sets the toolbar buttons and menu items that need an open project.
#include "gui/project_commands.h"

#include <QAction>
#include <QCheckBox>
#include <QToolButton>

#include "gui/main_toolbar.h"
#include "gui/main_window.h"

namespace pellwick::gui {

void SetProjectCommandsEnabled(MainWindow& window, bool enabled) {
    MainToolBar& bar = *window.ToolBar();
    const MainMenu& menu = window.Menu();
    for (QAction* action :
         {bar.viewQueue, bar.localRemoteFiles, menu.connectionSettings, menu.monitorPaths, menu.timeOffset}) {
        action->setEnabled(enabled);
    }
    bar.connectionSettings->setEnabled(enabled);
    bar.autoUpload->setEnabled(enabled);
    // The wizards and the upload are not part of this version: they stay disabled and say so.
    for (QAction* action : {bar.compareWizard, bar.synchWizard, menu.synchWizard, menu.compareWizard}) {
        action->setEnabled(false);
        action->setStatusTip(QObject::tr(kNotAvailableYet));
        action->setToolTip(QObject::tr(kNotAvailableYet));
    }
    bar.upload->setEnabled(false);
    bar.upload->setText(QObject::tr(" Upload"));
}

}  // namespace pellwick::gui
