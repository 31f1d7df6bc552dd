// The project's settings dialog bound to the session: filled from the project, opened on a page, its Apply
// saved into the project, its close reported, and the menu and toolbar items that open it.
#pragma once

#include <QObject>

#include "app/session.h"

namespace pellwick::gui {

class MainWindow;
class SettingsDialog;

// The dialog is the window's child, made once and reused; the binding lives on the user-interface thread.
class SettingsDialogBinding : public QObject {
    Q_OBJECT

  public:
    SettingsDialogBinding(MainWindow& window, app::Session& session, QObject* parent);

    SettingsDialog& Dialog() { return *dialog_; }
    // Opens the dialog on a page; with forceValidation it validates with messages once it shows.
    void Open(int page, bool forceValidation);
    // The project's settings copied into the dialog's controls, which every later check reads.
    void CopySettings();
    bool IsOpen() const;
    bool Validate(bool showErrors);

  private:
    void Apply();
    void WireOpeners();

    MainWindow& window_;
    app::Session& session_;
    SettingsDialog* dialog_;
};

}  // namespace pellwick::gui
