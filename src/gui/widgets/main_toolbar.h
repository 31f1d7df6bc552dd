// The main window's toolbar: connection settings, wizards, the page pair, upload, auto upload, error panel.
#pragma once

#include <QToolBar>

class QAction;
class QCheckBox;
class QFrame;
class QPushButton;
class QToolButton;

namespace pellwick::gui {

class MainToolBar : public QToolBar {
    Q_OBJECT

  public:
    explicit MainToolBar(QWidget* parent = nullptr);

    void SetErrorPanelVisible(bool visible);
    bool IsErrorPanelVisible() const;

    QToolButton* connectionSettings = nullptr;
    QAction* compareWizard = nullptr;
    QAction* synchWizard = nullptr;
    // The page pair: exactly the button of the page shown stays pressed.
    QAction* localRemoteFiles = nullptr;
    QAction* viewQueue = nullptr;
    QAction* upload = nullptr;
    QCheckBox* autoUpload = nullptr;
    // Hidden unless the project settings are invalid.
    QFrame* errorPanel = nullptr;
    QPushButton* errorSettings = nullptr;

  private:
    // A widget inside a toolbar is shown and hidden through its action.
    QAction* errorPanelAction_ = nullptr;
};

}  // namespace pellwick::gui
