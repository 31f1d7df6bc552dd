// The project's connection settings dialog: four pages behind a navigation bar, the checks before the
// settings are applied, the verify and auto-detect requests, and the agent script to deploy.
#pragma once

#include <QDialog>

#include <functional>

#include <string>

#include "app/connection_check.h"
#include "app/project_settings.h"
#include "app/settings_validation.h"
#include "common/context.h"

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QWidget;

namespace pellwick::gui {

class ConnectionCheckRunner;
struct CheckOutcome;
class SecurityCodeBox;

class SettingsDialog : public QDialog {
    Q_OBJECT

  public:
    // The pages in the order of the navigation bar and of the Project menu.
    enum PageIndex {
        kConnectionPage = 0,
        kMonitorPathsPage = 1,
        kTimeOffsetPage = 2,
        kImpersonationPage = 3
    };
    static constexpr int kValidationDelayMs = 100;

    explicit SettingsDialog(const Context& context, QWidget* parent = nullptr);
    ~SettingsDialog() override;

    // Copies the project's settings into the controls.
    void GetSettings(const app::ProjectSettings& settings);
    // The settings as the controls hold them.
    app::ProjectSettings Settings() const;

    // Captions the dialog for the project, shows the page and, when asked, validates with messages once it
    // is showing. The dialog is modal but the caller does not wait for it.
    void OpenFor(const std::string& projectName, int page, bool forceValidation);
    void ShowPage(int page);
    int CurrentPage() const;

    // The checks before the settings are used. With messages, a failure goes to its page and control and
    // is shown; without, the window's error panel is shown until the settings pass.
    bool ValidateProjectSettings(bool showErrors);

    // The buttons: Apply and OK validate and apply; Cancel (and Esc) closes without applying.
    void ApplyClicked();
    void OkClicked();

    // The verify and auto-detect buttons; each request runs on a worker.
    void VerifyUrl();
    void VerifyRemoteRoot();
    void VerifyTempFolder();
    void DetectScriptLocation();
    void DetectTimeOffset();
    bool IsCheckRunning() const;

    // The agent script with the project's login in its settings block.
    QString ScriptText() const;
    void SaveScriptToFile();
    void CopyScriptToClipboard();

  signals:
    // OK with valid settings, just before `applied`: the window remembers the selected comparison row for
    // the comparison after the project's reload.
    void okConfirmed();
    // The user confirmed valid settings: the window copies them into the project and saves it.
    void applied();
    // The error panel of the window: shown while the settings fail the silent checks.
    void errorPanelWanted(bool visible);
    // A verify or auto-detect request ended (its outcome is shown).
    void checkFinished();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* BuildConnectionPage();
    QWidget* BuildMonitorPathsPage();
    QWidget* BuildTimeOffsetPage();
    QWidget* BuildImpersonationPage();
    void CodeChanged(const QString& code);
    void RefreshScript();
    void ScramblePasswords();
    void ShowProblem(const app::SettingsProblem& problem);
    app::ConnectionTarget Target() const;
    void RunCheck(const std::function<void()>& start);
    void CheckDone(const CheckOutcome& outcome);
    void EditPatterns(QLineEdit* filter);

    const Context& context_;
    // Carried unchanged: the settings without a control here.
    app::ProjectSettings carried_;
    QListWidget* navigation_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QRadioButton* rbHttp_ = nullptr;
    SecurityCodeBox* code_ = nullptr;
    QLineEdit* edApplicationURL_ = nullptr;
    QLineEdit* edFtpUsername_ = nullptr;
    QLineEdit* edFtpPassword_ = nullptr;
    // Shows the password box's text instead of its mask.
    QCheckBox* cbShowPassword_ = nullptr;
    QPlainTextEdit* script_ = nullptr;
    QLineEdit* edLocalRootDirectory_ = nullptr;
    QLineEdit* edFilterInclude_ = nullptr;
    QLineEdit* edFilterExclude_ = nullptr;
    QCheckBox* cbHonourGitignore_ = nullptr;
    QLineEdit* edScriptLocation_ = nullptr;
    QLineEdit* edRemoteRootDirectory_ = nullptr;
    QLineEdit* edHttpTempFolderRelative_ = nullptr;
    QDoubleSpinBox* edServerTimeAheadBy_ = nullptr;
    QCheckBox* cbFtpImpersonationEnabled_ = nullptr;
    QWidget* impersonationPanel_ = nullptr;
    QLineEdit* edFtpImpersonationHostName_ = nullptr;
    QSpinBox* edFtpImpersonationPort_ = nullptr;
    QLineEdit* edFtpImpersonationUsername_ = nullptr;
    QLineEdit* edFtpImpersonationPassword_ = nullptr;
    QCheckBox* cbFtpImpersonationPassiveMode_ = nullptr;
    QLineEdit* edFtpImpersonationPathToHttpdocs_ = nullptr;
    QList<QPushButton*> checkButtons_;
    ConnectionCheckRunner* checks_ = nullptr;
};

}  // namespace pellwick::gui
