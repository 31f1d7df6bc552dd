// Builds the toolbar's buttons in their order; the main window wires them.
#include "gui/widgets/main_toolbar.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace pellwick::gui {
namespace {

// Lays out the toolbar from left to right and publishes its controls as members for the window to
// connect. Plain buttons are actions made by AddButton, while the connection button, the check box
// and the error panel are widgets placed with addWidget. The error panel is then shown and hidden
// through the action that addWidget returned for it.
QAction* AddButton(QToolBar* bar, QStyle::StandardPixmap picture, const QString& caption,
                   const QString& objectName) {
    QAction* action = bar->addAction(bar->style()->standardIcon(picture), caption);
    action->setObjectName(objectName);
    return action;
}

}  // namespace

MainToolBar::MainToolBar(QWidget* parent) : QToolBar(tr("Toolbar"), parent) {
    setObjectName("toolbarMain");
    setMovable(false);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    // Not made by AddButton, because a tool button placed with addWidget does not follow the bar's
    // toolButtonStyle: it shows its icon alone, and the tool tip supplies the name.
    connectionSettings = new QToolButton(this);
    connectionSettings->setObjectName("bConnectionSettings");
    connectionSettings->setIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
    connectionSettings->setToolTip(tr("Connection settings"));
    connectionSettings->setAutoRaise(true);
    addWidget(connectionSettings);
    addSeparator();

    compareWizard =
        AddButton(this, QStyle::SP_FileDialogContentsView, tr("Compare Files Wizard"), "bCompareWizard");
    synchWizard = AddButton(this, QStyle::SP_BrowserReload, tr("Synchronization  Wizard"), "bSynchWizard");
    addSeparator();

    localRemoteFiles = AddButton(this, QStyle::SP_DirIcon, tr("  Local/Remote files"), "bLocalRemoteFiles");
    viewQueue = AddButton(this, QStyle::SP_FileDialogDetailedView, tr("  View Queue"), "bViewQueue");
    auto* pair = new QActionGroup(this);
    // Optional: on the other pages neither button of the pair is pressed.
    pair->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    // A click on the pressed button releases it, as the group allows none to be checked;
    // MainWindow::ShowPage, run by the same click, checks it again.
    for (QAction* action : {localRemoteFiles, viewQueue}) {
        action->setCheckable(true);
        pair->addAction(action);
    }
    addSeparator();

    upload = AddButton(this, QStyle::SP_ArrowUp, tr(" Upload"), "bUpload");
    autoUpload = new QCheckBox(tr("Auto Upload"), this);
    autoUpload->setObjectName("cbAutoUpload");
    addWidget(autoUpload);

    errorPanel = new QFrame(this);
    errorPanel->setObjectName("panelError");
    errorPanel->setFrameShape(QFrame::StyledPanel);
    // The id must match the object name set above. It keeps the background on the frame, where a
    // rule without a selector would also reach the label and the button.
    errorPanel->setStyleSheet("#panelError { background: #fde2e1; } #panelError QLabel { color: #a40000; }");
    auto* errorLayout = new QHBoxLayout(errorPanel);
    errorLayout->setContentsMargins(4, 0, 4, 0);
    errorLayout->addWidget(new QLabel(tr("        error: check the project settings"), errorPanel));
    errorSettings = new QPushButton(tr("settings"), errorPanel);
    errorSettings->setObjectName("bErrorSettings");
    errorLayout->addWidget(errorSettings);
    errorPanelAction_ = addWidget(errorPanel);
    errorPanelAction_->setVisible(false);
}

void MainToolBar::SetErrorPanelVisible(bool visible) {
    errorPanelAction_->setVisible(visible);
}

bool MainToolBar::IsErrorPanelVisible() const {
    // Asks the action, not the frame, so the answer is right even before the window is shown, when
    // QWidget::isVisible would be false.
    return errorPanelAction_->isVisible();
}

}  // namespace pellwick::gui
