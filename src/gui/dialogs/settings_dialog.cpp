// Builds the settings dialog's pages and runs its buttons; the checks and requests are the application's.
#include "gui/dialogs/settings_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include "common/files.h"
#include "common/shell.h"
#include "gui/controllers/connection_check_runner.h"
#include "gui/dialogs/pattern_editor.h"
#include "gui/port/qt_text.h"
#include "gui/widgets/security_code_box.h"
#include "serverlink/agent_script.h"

namespace pellwick::gui {
namespace {

// Edits a project's settings on four pages. GetSettings loads them into the controls and keeps the
// whole struct; Settings lays the controls' values over that struct. Apply and OK validate first
// and then announce the result by signals, so storing it is left to the listener. The connection
// checks share one runner: RunCheck disables their buttons and CheckDone enables them again and
// fills in what was detected. Leaving certain boxes rewrites the URL or the login password, and
// the script shown is rebuilt from the login.
std::string Std(const QLineEdit* box) {
    return box->text().toStdString();
}

// The object name is used at run time: ShowProblem looks a box up by the name that the settings
// check reports, so renaming one here loses the jump to it.
QLineEdit* NamedLineEdit(QWidget* parent, const char* objectName) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(objectName);
    return box;
}

QPushButton* NamedButton(QWidget* parent, const QString& caption, const char* objectName) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    return button;
}

// The box gets the spare width and the button keeps its own. The zero margins keep the box in line
// with the form's other rows, whose boxes stand there without a wrapper.
QWidget* Row(QWidget* parent, QWidget* box, QWidget* button) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box, 1);
    layout->addWidget(button);
    return row;
}

QLabel* Note(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet("color: #555;");
    return label;
}

// Problems without a page of their own, and those of the connection settings, both lead to the
// connection page. The switch has no default, so the compiler can warn when a page is added to the
// enumeration and not here.
SettingsDialog::PageIndex PageOf(app::SettingsPage page) {
    switch (page) {
        case app::SettingsPage::MonitorPaths:
            return SettingsDialog::kMonitorPathsPage;
        case app::SettingsPage::TimeOffset:
            return SettingsDialog::kTimeOffsetPage;
        case app::SettingsPage::FtpImpersonation:
            return SettingsDialog::kImpersonationPage;
        case app::SettingsPage::None:
        case app::SettingsPage::ConnectionSettings:
            break;
    }
    return SettingsDialog::kConnectionPage;
}

}  // namespace

SettingsDialog::SettingsDialog(const Context& context, QWidget* parent)
    : QDialog(parent), context_(context), checks_(new ConnectionCheckRunner(context, this)) {
    setObjectName("TFormProjectSettings");
    setWindowTitle(tr("Settings"));
    setWindowModality(Qt::ApplicationModal);
    resize(820, 600);

    navigation_ = new QListWidget(this);
    navigation_->setObjectName("navigationBar");
    // The captions, the pages added below and the PageIndex values must keep one order, because a
    // row number serves directly as the page index.
    navigation_->addItems(
        {tr("Connection Settings"), tr("Monitor paths"), tr("Time Offset"), tr("FTP Impersonation")});
    navigation_->setFixedWidth(170);
    pages_ = new QStackedWidget(this);
    pages_->addWidget(BuildConnectionPage());
    pages_->addWidget(BuildMonitorPathsPage());
    pages_->addWidget(BuildTimeOffsetPage());
    pages_->addWidget(BuildImpersonationPage());
    connect(navigation_, &QListWidget::currentRowChanged, pages_, &QStackedWidget::setCurrentIndex);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
    QPushButton* apply = buttons->addButton(QDialogButtonBox::Apply);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    ok->setObjectName("bOK");
    apply->setObjectName("bApply");
    cancel->setObjectName("bCancel");
    // OK validates first: Enter in a box must not close the dialog past the checks.
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &SettingsDialog::OkClicked);
    connect(apply, &QPushButton::clicked, this, &SettingsDialog::ApplyClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The one way back from a check: without this connection the check buttons would stay disabled
    // after the first run.
    connect(checks_, &ConnectionCheckRunner::finished, this, &SettingsDialog::CheckDone);

    auto* body = new QHBoxLayout;
    body->addWidget(navigation_);
    body->addWidget(pages_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);
    ShowPage(kConnectionPage);
}

SettingsDialog::~SettingsDialog() = default;

// Builds the login and script page. A change of the user name rebuilds the script at once; the
// password does so when ScramblePasswords converts it, after the focus has left the box, so the
// script does not follow each key typed there.
QWidget* SettingsDialog::BuildConnectionPage() {
    auto* page = new QWidget;
    page->setObjectName("tsConnectionSettings");
    auto* layout = new QFormLayout(page);
    rbHttp_ = new QRadioButton(tr("HTTP / HTTPS"), page);
    rbHttp_->setObjectName("rbConnectMethod");
    layout->addRow(tr("Connection Method"), rbHttp_);

    code_ = new SecurityCodeBox(page);
    layout->addRow(code_);
    edApplicationURL_ = NamedLineEdit(page, "edApplicationURL");
    // The filter lets eventFilter complete the scheme when the focus leaves, not while the address
    // is still being typed.
    edApplicationURL_->installEventFilter(this);
    QPushButton* verify = NamedButton(page, tr("Verify"), "bVerifyURL");
    layout->addRow(tr("HTTP Application URL"), Row(page, edApplicationURL_, verify));

    edFtpUsername_ = NamedLineEdit(page, "edFtpUsername");
    edFtpPassword_ = NamedLineEdit(page, "edFtpPassword");
    edFtpPassword_->setEchoMode(QLineEdit::Password);
    edFtpPassword_->installEventFilter(this);
    cbShowPassword_ = new QCheckBox(tr("Show"), page);
    cbShowPassword_->setObjectName("cbShowPassword");
    layout->addRow(tr("Script login user:"), edFtpUsername_);
    layout->addRow(tr("Script login password:"), Row(page, edFtpPassword_, cbShowPassword_));

    script_ = new QPlainTextEdit(page);
    script_->setObjectName("memoScript");
    script_->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* scriptButtons = new QHBoxLayout;
    QPushButton* save = NamedButton(page, tr("save to file"), "bSaveScript");
    QPushButton* copy = NamedButton(page, tr("copy to clipboard"), "bCopyScript");
    scriptButtons->addWidget(save);
    scriptButtons->addWidget(copy);
    scriptButtons->addStretch(1);
    layout->addRow(script_);
    layout->addRow(scriptButtons);
    layout->addRow(
        Note(page, tr("Save or copy the script, put it on your web server under the script file name "
                      "above, and enter its full address as the HTTP Application URL. The script "
                      "answers only requests that carry the login above.")));

    connect(code_, &SecurityCodeBox::codeChanged, this, &SettingsDialog::CodeChanged);
    connect(edFtpUsername_, &QLineEdit::textChanged, this, &SettingsDialog::RefreshScript);
    connect(cbShowPassword_, &QCheckBox::toggled, edFtpPassword_, [this](bool shown) {
        edFtpPassword_->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    });
    connect(verify, &QPushButton::clicked, this, &SettingsDialog::VerifyUrl);
    connect(save, &QPushButton::clicked, this, &SettingsDialog::SaveScriptToFile);
    connect(copy, &QPushButton::clicked, this, &SettingsDialog::CopyScriptToClipboard);
    // Each page adds the buttons that start a connection check to this list, and RunCheck and
    // CheckDone switch them together. A new check button left out of it would stay enabled during
    // a run.
    checkButtons_ << verify;
    return page;
}

// Builds the page for the folders and filters. Its remote boxes can be checked against the server,
// while the local root is chosen from a folder dialog or typed in.
QWidget* SettingsDialog::BuildMonitorPathsPage() {
    auto* page = new QWidget;
    page->setObjectName("tsMonitorPaths");
    auto* layout = new QFormLayout(page);
    edLocalRootDirectory_ = NamedLineEdit(page, "edLocalRootDirectory");
    QPushButton* browse = NamedButton(page, tr("..."), "bBrowseLocalRoot");
    layout->addRow(tr("Local Root Directory:"), Row(page, edLocalRootDirectory_, browse));

    edFilterInclude_ = NamedLineEdit(page, "edFilterInclude");
    edFilterExclude_ = NamedLineEdit(page, "edFilterExclude");
    QPushButton* include = NamedButton(page, tr("..."), "bEditIncludeFilter");
    QPushButton* exclude = NamedButton(page, tr("..."), "bEditExcludeFilter");
    for (QLineEdit* filter : {edFilterInclude_, edFilterExclude_}) {
        filter->setToolTip(tr("F2 edits the patterns one per line"));
        // Needed for F2, which eventFilter turns into the pattern editor for these two boxes.
        filter->installEventFilter(this);
    }
    layout->addRow(tr("Include filter: (separate by semicolon)"), Row(page, edFilterInclude_, include));
    layout->addRow(tr("Exclude filter: (separate by semicolon)"), Row(page, edFilterExclude_, exclude));
    cbHonourGitignore_ = new QCheckBox(tr("Honour .gitignore"), page);
    cbHonourGitignore_->setObjectName("cbHonourGitignore");
    cbHonourGitignore_->setToolTip(
        tr("What the .gitignore files of the local root's git work tree ignore is left out on both sides"));
    layout->addRow(QString(), cbHonourGitignore_);

    edScriptLocation_ = NamedLineEdit(page, "edScriptLocation");
    // Shows the result of a check and is not a setting: CheckDone fills it, GetSettings clears it,
    // and Settings does not read it.
    edScriptLocation_->setReadOnly(true);
    QPushButton* detect = NamedButton(page, tr("Auto detect"), "bDetectScriptLocation");
    layout->addRow(tr("Pellwick script location"), Row(page, edScriptLocation_, detect));

    edRemoteRootDirectory_ = NamedLineEdit(page, "edRemoteRootDirectory");
    QPushButton* verifyRoot = NamedButton(page, tr("Verify"), "bVerifyRemoteRoot");
    layout->addRow(tr("Remote Root Directory: (absolute or relative)"),
                   Row(page, edRemoteRootDirectory_, verifyRoot));
    edHttpTempFolderRelative_ = NamedLineEdit(page, "edHttpTempFolderRelative");
    edHttpTempFolderRelative_->installEventFilter(this);
    QPushButton* verifyTemp = NamedButton(page, tr("Verify"), "bVerifyTempFolder");
    layout->addRow(tr("Temp folder: (absolute or relative)"),
                   Row(page, edHttpTempFolderRelative_, verifyTemp));

    connect(browse, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, tr("Local Root Directory:"),
                                                                 edLocalRootDirectory_->text());
        // A cancelled folder dialog returns an empty string, which must not wipe the folder
        // already entered.
        if (!folder.isEmpty()) {
            edLocalRootDirectory_->setText(QDir::toNativeSeparators(folder));
        }
    });
    connect(include, &QPushButton::clicked, this, [this] { EditPatterns(edFilterInclude_); });
    connect(exclude, &QPushButton::clicked, this, [this] { EditPatterns(edFilterExclude_); });
    connect(detect, &QPushButton::clicked, this, &SettingsDialog::DetectScriptLocation);
    connect(verifyRoot, &QPushButton::clicked, this, &SettingsDialog::VerifyRemoteRoot);
    connect(verifyTemp, &QPushButton::clicked, this, &SettingsDialog::VerifyTempFolder);
    checkButtons_ << detect << verifyRoot << verifyTemp;
    return page;
}

QWidget* SettingsDialog::BuildTimeOffsetPage() {
    auto* page = new QWidget;
    page->setObjectName("tsTimeOffset");
    auto* layout = new QFormLayout(page);
    edServerTimeAheadBy_ = new QDoubleSpinBox(page);
    edServerTimeAheadBy_->setObjectName("edServerTimeAheadBy");
    // Hours, negative when the server is behind. The box keeps one decimal within this range, so a
    // value set from a project or a check is rounded and limited: 5.48 becomes 5.5 and 30 becomes
    // 24.
    edServerTimeAheadBy_->setRange(-24, 24);
    edServerTimeAheadBy_->setSingleStep(0.5);
    edServerTimeAheadBy_->setDecimals(1);
    QPushButton* detect = NamedButton(page, tr("Auto detect"), "bDetectTimeOffset");
    layout->addRow(tr("Server Time Offset"), Row(page, edServerTimeAheadBy_, detect));
    layout->addRow(Note(page, tr("# of hours that the server") + "\n" + tr("is ahead of this location")));
    connect(detect, &QPushButton::clicked, this, &SettingsDialog::DetectTimeOffset);
    checkButtons_ << detect;
    return page;
}

// Builds the FTP page. The boxes sit in a panel of their own so that the check box can show or
// hide them as one; hidden boxes keep their values, and Settings still reads them.
QWidget* SettingsDialog::BuildImpersonationPage() {
    auto* page = new QWidget;
    page->setObjectName("tsFtpImpersonation");
    auto* layout = new QVBoxLayout(page);
    cbFtpImpersonationEnabled_ = new QCheckBox(tr("Impersonate using FTP  (FTP after HTTP)"), page);
    cbFtpImpersonationEnabled_->setObjectName("cbFtpImpersonationEnabled");
    layout->addWidget(cbFtpImpersonationEnabled_);
    impersonationPanel_ = new QWidget(page);
    auto* form = new QFormLayout(impersonationPanel_);
    edFtpImpersonationHostName_ = NamedLineEdit(impersonationPanel_, "edFtpImpersonationHostName");
    edFtpImpersonationPort_ = new QSpinBox(impersonationPanel_);
    edFtpImpersonationPort_->setObjectName("edFtpImpersonationPort");
    edFtpImpersonationPort_->setRange(0, 65535);
    // The user cannot edit the port; the number comes from GetSettings and from the settings
    // check, which sets it again on each validation.
    edFtpImpersonationPort_->setEnabled(false);
    edFtpImpersonationUsername_ = NamedLineEdit(impersonationPanel_, "edFtpImpersonationUsername");
    edFtpImpersonationPassword_ = NamedLineEdit(impersonationPanel_, "edFtpImpersonationPassword");
    edFtpImpersonationPassword_->setEchoMode(QLineEdit::Password);
    edFtpImpersonationPassword_->installEventFilter(this);
    cbFtpImpersonationPassiveMode_ = new QCheckBox(tr("FTP Passive Mode"), impersonationPanel_);
    cbFtpImpersonationPassiveMode_->setObjectName("cbFtpImpersonationPassiveMode");
    edFtpImpersonationPathToHttpdocs_ =
        NamedLineEdit(impersonationPanel_, "edFtpImpersonationPathToHttpdocs");
    edFtpImpersonationPathToHttpdocs_->installEventFilter(this);
    form->addRow(tr("FTP Host name:"), edFtpImpersonationHostName_);
    form->addRow(tr("Port:"), edFtpImpersonationPort_);
    form->addRow(tr("Username:"), edFtpImpersonationUsername_);
    form->addRow(tr("Password:"), edFtpImpersonationPassword_);
    form->addRow(QString(), cbFtpImpersonationPassiveMode_);
    form->addRow(tr("FTP path to httpdocs"), edFtpImpersonationPathToHttpdocs_);
    form->addRow(
        Note(impersonationPanel_,
             tr("The FTP connection is made from the web server, not from this computer, so the host "
                "name may be an address that only the server can reach (for example localhost).")));
    layout->addWidget(impersonationPanel_);
    layout->addStretch(1);
    // The toggled signal comes only with a change, so the first state, unchecked and hidden, has
    // to be set by hand.
    impersonationPanel_->setVisible(false);
    connect(cbFtpImpersonationEnabled_, &QCheckBox::toggled, impersonationPanel_, &QWidget::setVisible);
    return page;
}

// Loads a project into the controls, replacing whatever was there, edits included. Call it before
// OpenFor, which shows the dialog with the values it finds.
void SettingsDialog::GetSettings(const app::ProjectSettings& settings) {
    // The whole struct is kept because Settings starts from it; fields without a control would
    // otherwise be lost.
    carried_ = settings;
    rbHttp_->setChecked(settings.connectMethod == app::kConnectHttp);
    // The URL is set first so that it follows the code only when the code changes afterwards.
    edApplicationURL_->setText(ToQt(settings.applicationUrl));
    {
        // Blocked for these braces only, so that later edits of the code reach CodeChanged again.
        const QSignalBlocker quiet(code_);
        code_->SetCode(ToQt(settings.applicationSecurityCode));
    }
    edFtpUsername_->setText(ToQt(settings.ftpUsername));
    edFtpPassword_->setText(ToQt(settings.ftpPassword));
    cbShowPassword_->setChecked(false);
    edLocalRootDirectory_->setText(ToQt(settings.localRootDirectory));
    edFilterInclude_->setText(ToQt(settings.filterInclude));
    edFilterExclude_->setText(ToQt(settings.filterExclude));
    cbHonourGitignore_->setChecked(settings.honourGitignore);
    edRemoteRootDirectory_->setText(ToQt(settings.remoteRootDirectory));
    edHttpTempFolderRelative_->setText(ToQt(settings.httpTempFolderRelative));
    edServerTimeAheadBy_->setValue(settings.serverTimeAheadBy);
    cbFtpImpersonationEnabled_->setChecked(settings.ftpImpersonationEnabled);
    // Set directly as well, because the check box emits nothing when the loaded project has the
    // same state as the one before.
    impersonationPanel_->setVisible(settings.ftpImpersonationEnabled);
    edFtpImpersonationHostName_->setText(ToQt(settings.ftpImpersonationHostName));
    edFtpImpersonationPort_->setValue(static_cast<int>(settings.ftpImpersonationPort));
    edFtpImpersonationUsername_->setText(ToQt(settings.ftpImpersonationUsername));
    edFtpImpersonationPassword_->setText(ToQt(settings.ftpImpersonationPassword));
    cbFtpImpersonationPassiveMode_->setChecked(settings.ftpImpersonationPassiveMode);
    edFtpImpersonationPathToHttpdocs_->setText(ToQt(settings.ftpImpersonationPathToHttpdocs));
    // The location was detected for the project shown before and says nothing about this one.
    edScriptLocation_->clear();
    // Comes last because filling the user name may already have built the script with the previous
    // project's password.
    RefreshScript();
}

// Reads the controls as they stand, without checking or converting anything, so edits not yet
// applied are included. Fields with no control come through from the loaded struct;
// uploadChunkSize is one, and VerifyUrl reads it from here.
app::ProjectSettings SettingsDialog::Settings() const {
    app::ProjectSettings settings = carried_;
    // FTP and SSH are not offered: a project set to them keeps its method until HTTP is chosen.
    if (rbHttp_->isChecked()) {
        settings.connectMethod = app::kConnectHttp;
    }
    settings.applicationSecurityCode = code_->Code().toStdString();
    settings.applicationUrl = Std(edApplicationURL_);
    settings.ftpUsername = Std(edFtpUsername_);
    settings.ftpPassword = Std(edFtpPassword_);
    settings.localRootDirectory = Std(edLocalRootDirectory_);
    settings.filterInclude = Std(edFilterInclude_);
    settings.filterExclude = Std(edFilterExclude_);
    settings.honourGitignore = cbHonourGitignore_->isChecked();
    settings.remoteRootDirectory = Std(edRemoteRootDirectory_);
    settings.httpTempFolderRelative = Std(edHttpTempFolderRelative_);
    settings.serverTimeAheadBy = edServerTimeAheadBy_->value();
    settings.ftpImpersonationEnabled = cbFtpImpersonationEnabled_->isChecked();
    settings.ftpImpersonationHostName = Std(edFtpImpersonationHostName_);
    settings.ftpImpersonationPort = edFtpImpersonationPort_->value();
    settings.ftpImpersonationUsername = Std(edFtpImpersonationUsername_);
    settings.ftpImpersonationPassword = Std(edFtpImpersonationPassword_);
    settings.ftpImpersonationPassiveMode = cbFtpImpersonationPassiveMode_->isChecked();
    settings.ftpImpersonationPathToHttpdocs = Std(edFtpImpersonationPathToHttpdocs_);
    return settings;
}

// Shows the dialog without waiting for it to be closed; the outcome arrives through the signals of
// ApplyClicked and OkClicked. The project name is used for the title only and loads nothing.
void SettingsDialog::OpenFor(const std::string& projectName, int page, bool forceValidation) {
    setWindowTitle(ToQt("Settings - [" + projectName + "]"));
    ShowPage(page);
    show();
    raise();
    activateWindow();
    if (forceValidation) {
        // Delayed so that the window is on screen before a message about its contents appears.
        // With the dialog as the timer's context, the call is dropped if the dialog is destroyed
        // first.
        QTimer::singleShot(kValidationDelayMs, this, [this] { ValidateProjectSettings(true); });
    }
}

void SettingsDialog::ShowPage(int page) {
    navigation_->setCurrentRow(page);
    // Sets the page even when the row was already current and the list therefore sends no signal.
    pages_->setCurrentIndex(page);
}

int SettingsDialog::CurrentPage() const {
    return pages_->currentIndex();
}

// Checks the controls' values and returns whether they are valid. With showErrors a problem is
// shown and its box focused. Without it the error panel is asked for before the check and taken
// back on success, so after a quiet failure it stays wanted.
bool SettingsDialog::ValidateProjectSettings(bool showErrors) {
    if (!showErrors) {
        emit errorPanelWanted(true);
    }
    // The check works on this local copy; the port and the local root are read back from it below,
    // so the controls show the values as the check left them.
    app::ProjectSettings settings = Settings();
    const auto problem = app::ValidateProjectSettings(settings);
    // Placed before the test of the result, so the port box is brought up to date even when the
    // check found a problem.
    edFtpImpersonationPort_->setValue(static_cast<int>(settings.ftpImpersonationPort));
    if (problem) {
        if (showErrors) {
            ShowProblem(*problem);
        }
        return false;
    }
    // Done on success only; after a failure the user finds the folder exactly as it was typed.
    edLocalRootDirectory_->setText(ToQt(settings.localRootDirectory));
    emit errorPanelWanted(false);
    return true;
}

// Leads the user to the cause, then shows the message. The page is switched first because a box on
// a page that is not shown cannot take the focus yet. A problem without a page leaves the current
// one in place.
void SettingsDialog::ShowProblem(const app::SettingsProblem& problem) {
    if (problem.page != app::SettingsPage::None) {
        ShowPage(PageOf(problem.page));
    }
    if (!problem.focusControl.empty()) {
        // The name is passed with its length, so it needs no terminating zero. The search covers
        // all descendants and so finds boxes nested in a Row; an unknown name leaves the focus
        // where it is.
        if (auto* control = findChild<QWidget*>(QString::fromUtf8(
                problem.focusControl.data(), static_cast<qsizetype>(problem.focusControl.size())))) {
            control->setFocus();
        }
    }
    ShowError(context_.ui, problem.error);
}

void SettingsDialog::ApplyClicked() {
    if (ValidateProjectSettings(true)) {
        emit applied();
    }
}

void SettingsDialog::OkClicked() {
    if (ValidateProjectSettings(true)) {
        // Listeners hear of the confirmation first, then of the settings to apply, and only then
        // does the dialog close. When validation fails nothing is emitted and the dialog stays
        // open.
        emit okConfirmed();
        emit applied();
        accept();
    }
}

// Runs when the code changes, not when a project is loaded, and derives the new address from the
// one now in the box, so what the user typed there is the starting point.
void SettingsDialog::CodeChanged(const QString& code) {
    const std::string url = app::UrlFollowingSecurityCode(Std(edApplicationURL_), code.toStdString());
    edApplicationURL_->setText(ToQt(url));
}

// Puts the login into the embedded script and shows the result, replacing any edits made in the
// script box. If that fails, the script is shown as embedded, without a message.
void SettingsDialog::RefreshScript() {
    const auto configured =
        ConfigureAgentScript(EmbeddedAgentScript(), Std(edFtpUsername_), Std(edFtpPassword_));
    script_->setPlainText(ToQt(configured.value_or(std::string(EmbeddedAgentScript()))));
}

void SettingsDialog::ScramblePasswords() {
    const std::string stored = app::StoredConnectionPassword(Std(edFtpPassword_));
    // The box and the script are touched only when the stored form differs from the text, so
    // leaving the box again with a converted password changes nothing.
    if (stored != Std(edFtpPassword_)) {
        edFtpPassword_->setText(ToQt(stored));
        RefreshScript();
    }
}

// Handles two events of the watched boxes. Focus loss, which also comes when another window is
// activated, completes the URL's scheme or converts the script login password; the event is then
// passed on, since the box needs it too. F2 in a filter box opens the pattern editor.
bool SettingsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == edApplicationURL_) {
            edApplicationURL_->setText(ToQt(app::UrlWithScheme(Std(edApplicationURL_))));
        } else if (watched == edFtpPassword_ || watched == edHttpTempFolderRelative_ ||
                   watched == edFtpImpersonationPassword_ || watched == edFtpImpersonationPathToHttpdocs_) {
            ScramblePasswords();
        }
    } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2 &&
               (watched == edFilterInclude_ || watched == edFilterExclude_)) {
        // The cast holds because the condition above admits just the two filter boxes, both line
        // edits. Returning true keeps the key from the box.
        EditPatterns(static_cast<QLineEdit*>(watched));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Opens the editor without waiting. Its text goes back to the box on OK only; however it ends, the
// focus returns to the filter. A filter "*.php;*.css" is edited as two lines and comes back as
// "*.php; *.css".
void SettingsDialog::EditPatterns(QLineEdit* filter) {
    auto* editor = new PatternEditor(filter->text(), this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    // The editor can still be read here, because deletion on close is deferred until control is
    // back in the event loop.
    connect(editor, &QDialog::accepted, filter, [filter, editor] { filter->setText(editor->FilterText()); });
    connect(editor, &QDialog::finished, filter, [filter] { filter->setFocus(); });
    editor->open();
}

// Built from the controls and not from the loaded project, so a check tries the values on screen
// before they are applied.
app::ConnectionTarget SettingsDialog::Target() const {
    const app::ProjectSettings settings = Settings();
    return app::ConnectionTarget{settings.applicationUrl,
                                 AgentLogin{settings.ftpUsername, settings.ftpPassword},
                                 settings.remoteRootDirectory, settings.httpTempFolderRelative};
}

bool SettingsDialog::IsCheckRunning() const {
    return checks_->IsRunning();
}

// Allows one check at a time; a request during a run is dropped. The function passed in must start
// the runner, since it is the finished signal, through CheckDone, that enables the buttons and
// restores the cursor.
void SettingsDialog::RunCheck(const std::function<void()>& start) {
    if (checks_->IsRunning()) {
        return;
    }
    for (QPushButton* button : checkButtons_) {
        button->setEnabled(false);
    }
    setCursor(Qt::BusyCursor);
    start();
}

// Unlike the other four checks, this one validates all the settings first, so a problem on any
// page stops it and is shown instead.
void SettingsDialog::VerifyUrl() {
    if (!ValidateProjectSettings(true)) {
        return;
    }
    RunCheck([this] {
        checks_->Start(ConnectionCheckRunner::VerifyUrl(
            Target(), static_cast<std::int64_t>(Settings().uploadChunkSize)));
    });
}

// Starts without validation, as the temp folder and the two detections do, so these can be used
// while other settings are still incomplete.
void SettingsDialog::VerifyRemoteRoot() {
    RunCheck([this] { checks_->Start(ConnectionCheckRunner::VerifyRemoteRoot(Target())); });
}

void SettingsDialog::VerifyTempFolder() {
    RunCheck([this] { checks_->Start(ConnectionCheckRunner::VerifyTempFolder(Target())); });
}

void SettingsDialog::DetectScriptLocation() {
    RunCheck([this] { checks_->Start(ConnectionCheckRunner::DetectScriptLocation(Target())); });
}

void SettingsDialog::DetectTimeOffset() {
    RunCheck([this] { checks_->Start(ConnectionCheckRunner::DetectTimeOffset(Target())); });
}

// Receives the end of each check, successful or not. The controls are released before any message
// is shown, and checkFinished comes last, when the detected values are already in their boxes.
void SettingsDialog::CheckDone(const CheckOutcome& outcome) {
    for (QPushButton* button : checkButtons_) {
        button->setEnabled(true);
    }
    unsetCursor();
    // shown holds either an error or a text. With an error the detected values are not looked at
    // and the boxes keep their contents.
    if (!outcome.shown) {
        ShowError(context_.ui, outcome.shown.error());
    } else {
        // Each result is optional and fills its box only when the check delivered it. The values
        // reach the project like typed ones, through Apply or OK.
        if (outcome.detectedRemoteRoot) {
            edRemoteRootDirectory_->setText(ToQt(*outcome.detectedRemoteRoot));
        }
        if (outcome.scriptLocation) {
            edScriptLocation_->setText(ToQt(*outcome.scriptLocation));
        }
        if (outcome.timeOffset) {
            edServerTimeAheadBy_->setValue(*outcome.timeOffset);
        }
        // An empty text means that there is nothing to tell, so no message box appears.
        if (!outcome.shown->empty()) {
            context_.ui.Information(*outcome.shown);
        }
    }
    emit checkFinished();
}

QString SettingsDialog::ScriptText() const {
    return script_->toPlainText();
}

// Writes the script as shown to the desktop after validation and a confirmation. Each step that
// fails or is refused ends the method, except showing the file in its folder, which comes after
// the file has been written.
void SettingsDialog::SaveScriptToFile() {
    if (!ValidateProjectSettings(true)) {
        return;
    }
    // No and Cancel are treated alike: nothing is written.
    if (context_.ui.AskYesNoCancel("This will save the file on your desktop. Continue?") != Answer::Yes) {
        return;
    }
    // Without a security code there is no name to derive, so a fixed one is used.
    const std::string name =
        code_->Code().isEmpty() ? std::string("pellwick.php") : code_->ScriptFileName().toStdString();
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // The location is only a path and the folder may not exist yet, in which case the write below
    // would have nowhere to go.
    QDir().mkpath(desktop);
    const std::string path = QDir(desktop).filePath(ToQt(name)).toStdString();
    std::string text = ScriptText().toStdString();
    // The script goes out with CR LF line ends and no final line break.
    std::string crlf;
    // The text box gives plain LF line ends, so each one is widened here: "a\nb\n" becomes
    // "a\r\nb\r\n", and the loop below leaves "a\r\nb".
    for (char c : text) {
        if (c == '\n') {
            crlf += "\r\n";
        } else {
            crlf += c;
        }
    }
    // A loop, because the text may end in several empty lines; "x\r\n\r\n" loses both line ends
    // and becomes "x".
    while (crlf.size() >= 2 && crlf.ends_with("\r\n")) {
        crlf.resize(crlf.size() - 2);
    }
    if (!WriteFileAtomically(path, crlf)) {
        context_.ui.Error("Could not save " + path);
        return;
    }
    // A failure here is reported, yet the message that the file was saved still follows, since the
    // file does exist by then.
    ShowIfFailed(context_.ui, LocateInExplorer(context_.shellTools, path));
    context_.ui.Information("File saved on your desktop as " + name + "\r\n" +
                            "\r\nYou will need to transfer the file on your server");
}

// Copies the script as shown, with the box's LF line ends and without the validation that saving
// asks for. Selecting the text shows the user what was copied; the clipboard is filled from the
// whole text, not from the selection.
void SettingsDialog::CopyScriptToClipboard() {
    script_->selectAll();
    QApplication::clipboard()->setText(ScriptText());
    context_.ui.Information(
        "Script copied to clipboard. You will need to transfer the contents on your server.");
}

}  // namespace pellwick::gui
