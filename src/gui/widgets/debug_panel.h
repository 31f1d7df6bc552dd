// The right-hand debug panel (Ctrl+Shift+D): debug mode, the project's snapshot and local root, and the
// upload worker's last server reply.
#pragma once

#include <QDockWidget>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace pellwick::gui {

class DebugPanel : public QDockWidget {
    Q_OBJECT

  public:
    explicit DebugPanel(QWidget* parent = nullptr);

    QCheckBox* debugMode = nullptr;
    QPushButton* viewSnapshot = nullptr;
    QPushButton* querySnapshotAge = nullptr;
    QLineEdit* edSnapshotAge = nullptr;
    QPushButton* getHttpList = nullptr;
    QPushButton* openLocalRoot = nullptr;
    // The "debug queue" page.
    QPushButton* addAllToQueue = nullptr;
    // The "server reply" page: the upload worker's last reply.
    QPlainTextEdit* serverReply = nullptr;
};

}  // namespace pellwick::gui
