// Sets the toolbar buttons and menu items that need an open project.
#include "gui/controllers/project_commands.h"

#include <QAction>
#include <QCheckBox>
#include <QToolButton>

#include "gui/widgets/main_toolbar.h"
#include "gui/widgets/main_window.h"

namespace pellwick::gui {

void SetProjectCommandsEnabled(MainWindow& window, bool enabled) {
    MainToolBar& bar = *window.ToolBar();
    const MainMenu& menu = window.Menu();
    const QString reason = QObject::tr(kNeedsProject);
    // Close project and Impersonation follow the switch too: without a project they have nothing to work on.
    for (QAction* action : {bar.viewQueue, bar.localRemoteFiles, menu.connectionSettings, menu.monitorPaths,
                            menu.timeOffset, menu.impersonation, menu.closeProject, bar.compareWizard,
                            bar.synchWizard, menu.synchWizard, menu.compareWizard}) {
        action->setEnabled(enabled);
        action->setStatusTip(enabled ? QString() : reason);
        action->setToolTip(enabled ? action->text().trimmed() : reason);
    }
    bar.connectionSettings->setEnabled(enabled);
    bar.connectionSettings->setToolTip(enabled ? QObject::tr("Connection settings") : reason);
    bar.autoUpload->setEnabled(enabled);
    bar.autoUpload->setToolTip(enabled ? QObject::tr("Upload saved files at once") : reason);
    // The queue's scan enables the upload once it has found files.
    bar.upload->setEnabled(false);
    bar.upload->setText(QObject::tr(" Upload"));
}

}  // namespace pellwick::gui
