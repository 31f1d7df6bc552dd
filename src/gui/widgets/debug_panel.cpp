// Lays out the debug panel's pages; the session binding wires the buttons that have work behind them.
#include "gui/widgets/debug_panel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "gui/controllers/project_commands.h"

namespace pellwick::gui {
namespace {

QPushButton* AddButton(QVBoxLayout* layout, QWidget* parent, const QString& caption, const char* objectName) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    layout->addWidget(button);
    return button;
}

void NotAvailable(QPushButton* button) {
    button->setEnabled(false);
    button->setToolTip(QObject::tr(kNotAvailableYet));
}

}  // namespace

DebugPanel::DebugPanel(QWidget* parent) : QDockWidget(tr("debug"), parent) {
    setObjectName("panelDebug");
    auto* tabs = new QTabWidget(this);

    auto* debugPage = new QWidget(tabs);
    auto* debugLayout = new QVBoxLayout(debugPage);
    debugMode = new QCheckBox(tr("Debug mode"), debugPage);
    debugMode->setObjectName("cbDebug");
    debugMode->setToolTip(tr("Shows the notices \"saving project\" and \"comparing trees\""));
    debugLayout->addWidget(debugMode);
    viewSnapshot =
        AddButton(debugLayout, debugPage, tr("View snapshot in notepad"), "bViewSnapshot_InNotepad");
    edSnapshotAge = new QLineEdit(debugPage);
    edSnapshotAge->setObjectName("edSnapshotAge");
    edSnapshotAge->setReadOnly(true);
    debugLayout->addWidget(edSnapshotAge);
    querySnapshotAge = AddButton(debugLayout, debugPage, tr("Query snapshot age"), "bQuerySnapshotAge");
    getHttpList = AddButton(debugLayout, debugPage, tr("Get HTTP list (not snapshot)"), "bGetHttpList");
    NotAvailable(AddButton(debugLayout, debugPage, tr("project settings page"), "bShowProjectSettings2"));
    openLocalRoot = AddButton(debugLayout, debugPage, tr("open local root"), "bOpenLocalRoot");
    debugLayout->addStretch(1);
    QPushButton* close = AddButton(debugLayout, debugPage, tr("Close"), "bCloseDebug");
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    tabs->addTab(debugPage, tr("debug"));

    auto* queuePage = new QWidget(tabs);
    auto* queueLayout = new QVBoxLayout(queuePage);
    addAllToQueue = AddButton(queueLayout, queuePage, tr("Add all to queue"), "bAddAllToQueue");
    queueLayout->addStretch(1);
    tabs->addTab(queuePage, tr("debug queue"));

    serverReply = new QPlainTextEdit(tabs);
    serverReply->setObjectName("memoServerReply");
    serverReply->setReadOnly(true);
    tabs->addTab(serverReply, tr("server reply"));
    setWidget(tabs);
}

}  // namespace pellwick::gui
