// The settings dialog's signals as session operations, and the items of the menu and toolbar that open it.
#include "gui/controllers/settings_dialog_binding.h"

#include <QPushButton>
#include <QToolButton>

#include "common/text.h"
#include "gui/dialogs/settings_dialog.h"
#include "gui/pages/project_manager_page.h"
#include "gui/widgets/main_menu.h"
#include "gui/widgets/main_toolbar.h"
#include "gui/widgets/main_window.h"

namespace pellwick::gui {

SettingsDialogBinding::SettingsDialogBinding(MainWindow& window, app::Session& session, QObject* parent)
    : QObject(parent),
      window_(window),
      session_(session),
      dialog_(new SettingsDialog(session.ProcessContext(), &window)) {
    connect(dialog_, &SettingsDialog::applied, this, &SettingsDialogBinding::Apply);
    connect(dialog_, &SettingsDialog::errorPanelWanted, this,
            [this](bool visible) { window_.ToolBar()->SetErrorPanelVisible(visible); });
    connect(dialog_, &QDialog::finished, this, [this](int result) {
        // Every later check reads the dialog's controls: after Cancel they hold the project's settings
        // again, not the values it discarded.
        if (result == QDialog::Rejected) {
            CopySettings();
        }
        session_.ConnectionDialogClosed(Validate(false));
        window_.ProjectManager()->ShowProjects();
    });
    WireOpeners();
}

void SettingsDialogBinding::Open(int page, bool forceValidation) {
    if (!session_.HasProject()) {
        return;
    }
    CopySettings();
    dialog_->OpenFor(ReplaceAll(session_.ProjectName(), app::kProjectExtension, ""), page, forceValidation);
    window_.ToolBar()->connectionSettings->setDown(false);
}

void SettingsDialogBinding::CopySettings() {
    dialog_->GetSettings(session_.Settings());
}

bool SettingsDialogBinding::IsOpen() const {
    return dialog_->isVisible();
}

bool SettingsDialogBinding::Validate(bool showErrors) {
    return dialog_->ValidateProjectSettings(showErrors);
}

void SettingsDialogBinding::Apply() {
    window_.ToolBar()->SetErrorPanelVisible(false);
    session_.ApplyProjectSettings(dialog_->Settings());
}

void SettingsDialogBinding::WireOpeners() {
    const MainMenu& menu = window_.Menu();
    const std::pair<QAction*, int> pages[] = {{menu.connectionSettings, SettingsDialog::kConnectionPage},
                                              {menu.monitorPaths, SettingsDialog::kMonitorPathsPage},
                                              {menu.timeOffset, SettingsDialog::kTimeOffsetPage},
                                              {menu.impersonation, SettingsDialog::kImpersonationPage}};
    for (const auto& [action, page] : pages) {
        connect(action, &QAction::triggered, this, [this, index = page] { Open(index, false); });
    }
    connect(window_.ToolBar()->connectionSettings, &QToolButton::clicked, this,
            [this] { Open(SettingsDialog::kConnectionPage, false); });
    connect(window_.ToolBar()->errorSettings, &QPushButton::clicked, this,
            [this] { Open(SettingsDialog::kConnectionPage, true); });
}

}  // namespace pellwick::gui
