// The settings dialog: the code and URL boxes, the checks with their pages and focus, OK / Apply / Cancel,
// the password form, the pattern editor, the verify requests and the saved script against the agent, and the
// login of a project made in the window.
#include "gui/dialogs/settings_dialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include <filesystem>
#include <functional>

#include "app/new_project_login.h"
#include "common/shell.h"
#include "gui/dialogs/pattern_editor.h"
#include "gui/widgets/main_menu.h"
#include "gui/widgets/main_window.h"
#include "gui/widgets/security_code_box.h"
#include "serverlink/agent_script.h"
#include "serverlink/script_version.h"
#include "support/agent_server.h"
#include "support/recording_ui.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/test_context.h"

namespace pellwick::gui {
namespace {

using pellwick::testing::AgentServer;
using pellwick::testing::RecordingUi;
using pellwick::testing::ScopedEnv;
using pellwick::testing::TempFolder;
using pellwick::testing::WebServerKind;

// Nine digits that pass the check for codes that are too simple. The same digits are written out
// in some texts of the check table below, so both places have to change together.
constexpr const char* kCode = "482915736";

class SettingsDialogTest : public ::testing::Test {
  protected:
    // The starting point for the tests: settings that pass every check, so a test that spoils one
    // field knows which message to expect. The script name in the URL has to contain the security
    // code. The local root has no slash at its end, which lets a test see the dialog add it.
    app::ProjectSettings ValidSettings() const {
        app::ProjectSettings settings;
        settings.connectMethod = app::kConnectHttp;
        settings.applicationSecurityCode = kCode;
        settings.applicationUrl = std::string("http://127.0.0.1/pellwick_") + kCode + ".php";
        settings.localRootDirectory = data_.Path() + "site";
        settings.remoteRootDirectory = "/var/www/";
        return settings;
    }
    // Looks a box up by its object name. ASSERT cannot be used in a function that returns a value,
    // so a wrong name is reported here but the null pointer is still returned to the caller.
    QLineEdit* Box(const char* name) const {
        auto* box = dialog_.findChild<QLineEdit*>(name);
        EXPECT_NE(box, nullptr) << name;
        return box;
    }
    // Sends the focus event straight to the box instead of moving the focus, so it works without
    // an active window. sendEvent delivers at once, and the box has reacted when this returns.
    static void LeaveBox(QWidget* box) {
        QFocusEvent leave(QEvent::FocusOut);
        QApplication::sendEvent(box, &leave);
    }
    // Call this directly after the request, with no event processing in between. The spy is made
    // only now and would miss a check that had already finished; the first assertion catches that
    // case instead of letting it run into the timeout of 20 seconds.
    void WaitForCheck() {
        QSignalSpy done(&dialog_, &SettingsDialog::checkFinished);
        ASSERT_TRUE(dialog_.IsCheckRunning()) << "the request runs on a worker, after the call has returned";
        ASSERT_TRUE(done.wait(20000));
    }

    TempFolder data_;
    RecordingUi ui_;
    Context context_ = testing::MakeTestContext(data_, ui_);
    // Declared last because it takes the context, which in turn is built from the folder and the
    // recorder above.
    SettingsDialog dialog_{context_};

    // The checks look for the local root on disk, so the folder named in ValidSettings has to
    // exist before a test validates anything.
    void SetUp() override { std::filesystem::create_directories(data_.Path() + "site"); }
};

TEST_F(SettingsDialogTest, CodeBoxTakesDigitsOnlyKeepsNineAndTheScriptNameAndUrlFollow) {
    dialog_.GetSettings(ValidSettings());
    auto* box = dialog_.findChild<SecurityCodeBox*>();
    ASSERT_NE(box, nullptr);
    // The valid settings have already put nine digits in the box, which would leave no room for
    // the keys typed next.
    box->CodeEdit()->clear();
    // The letter is refused and three digits remain, so the notice asks for 9 - 3 = 6 more. The
    // URL follows even an incomplete code.
    QTest::keyClicks(box->CodeEdit(), "12a3");
    EXPECT_EQ(box->Code(), "123");
    EXPECT_EQ(box->Notice()->text(), "Please enter 6 more digits");
    EXPECT_FALSE(box->Notice()->isHidden());
    EXPECT_EQ(Box("edApplicationURL")->text(), "http://127.0.0.1/pellwick_123.php");

    // With 123 in the box, the digits 4 to 9 fill it to nine. The last two keys, 0 and 1, no
    // longer fit and change nothing.
    QTest::keyClicks(box->CodeEdit(), "45678901");
    EXPECT_EQ(box->Code(), "123456789") << "ten digits typed keep the first nine";
    EXPECT_EQ(box->ScriptFileName(), "pellwick_123456789.php");
    EXPECT_TRUE(box->Notice()->isHidden());
    EXPECT_EQ(Box("edApplicationURL")->text(), "http://127.0.0.1/pellwick_123456789.php");
}

TEST_F(SettingsDialogTest, UrlBoxGetsASchemeWhenLeftWithout) {
    struct Case {
        const char* name;
        const char* typed;
        const char* left;
    };
    // Only an address without a scheme is changed. The last case shows that the scheme is
    // recognised in any letter case and that the text is then left as it was typed.
    const Case cases[] = {
        {"no_scheme", "example.com/pellwick_1.php", "http://example.com/pellwick_1.php"},
        {"https_kept", "https://example.com/pellwick_1.php", "https://example.com/pellwick_1.php"},
        {"http_upper_case_kept", "HTTP://example.com/p.php", "HTTP://example.com/p.php"},
    };
    for (const Case& c : cases) {
        Box("edApplicationURL")->setText(c.typed);
        LeaveBox(Box("edApplicationURL"));
        EXPECT_EQ(Box("edApplicationURL")->text(), c.left) << c.name;
    }
}

TEST_F(SettingsDialogTest, EachCheckShowsItsMessageOnItsPageWithItsControlFocused) {
    // One spoiled setting and what must follow from it. The change is applied to a fresh copy of
    // the valid settings, kind is the sort of message the recorder notes, and an empty focus means
    // that the focused control is not checked.
    struct Case {
        const char* name;
        std::function<void(app::ProjectSettings&)> change;
        const char* kind;
        std::string message;
        int page;
        const char* focus;
    };
    const std::string root = data_.Path();
    // Some cases break more than one rule, so the table also fixes which check speaks first. The
    // code 12345 no longer matches the script name in the URL, yet only its length is reported,
    // with 9 - 5 = 4 digits to go.
    const std::vector<Case> cases = {
        {"url_without_scheme", [](auto& s) { s.applicationUrl = "127.0.0.1/pellwick_482915736.php"; },
         "error", "Invalid URL. Please add http:// or https://", SettingsDialog::kTimeOffsetPage, ""},
        {"no_method", [](auto& s) { s.connectMethod = -1; }, "information",
         "Please specify HTTP or FTP transfer", SettingsDialog::kConnectionPage, ""},
        {"short_code", [](auto& s) { s.applicationSecurityCode = "12345"; }, "information",
         "Your security code must be 9 digits long.\rPlease type 4 more digits",
         SettingsDialog::kConnectionPage, "edApplicationSecurityCode"},
        {"simple_code",
         [](auto& s) {
             // The URL is changed along with the code. Otherwise the script name would no longer
             // match, and the case would not isolate the check for simple codes.
             s.applicationSecurityCode = "123456789";
             s.applicationUrl = "http://h/pellwick_123456789.php";
         },
         "information", "Your security code is too simple. Please try another combination.",
         SettingsDialog::kConnectionPage, "edApplicationSecurityCode"},
        {"url_without_script", [](auto& s) { s.applicationUrl = "http://h/agent.php"; }, "error",
         app::ScriptNameMessage("pellwick_482915736.php"), SettingsDialog::kConnectionPage,
         "edApplicationURL"},
        {"no_local_root", [](auto& s) { s.localRootDirectory = "  "; }, "information",
         "Please enter the local root directory", SettingsDialog::kMonitorPathsPage, "edLocalRootDirectory"},
        {"short_local_root", [](auto& s) { s.localRootDirectory = "/a/b"; }, "information",
         "Local root directory is too short", SettingsDialog::kMonitorPathsPage, "edLocalRootDirectory"},
        {"missing_local_root", [root](auto& s) { s.localRootDirectory = root + "gone"; }, "information",
         "Directory: \"" + root + "gone\" not found", SettingsDialog::kMonitorPathsPage,
         "edLocalRootDirectory"},
        {"no_remote_root", [](auto& s) { s.remoteRootDirectory = ""; }, "information",
         "Please enter the remote root directory", SettingsDialog::kMonitorPathsPage,
         "edRemoteRootDirectory"},
        {"no_impersonation_host", [](auto& s) { s.ftpImpersonationEnabled = true; }, "information",
         "Please enter the FTP-Impersonation HostName", SettingsDialog::kImpersonationPage,
         "edFtpImpersonationHostName"},
        {"no_impersonation_user",
         [](auto& s) {
             // The impersonation cases build on each other: each fills in the field that the one
             // before it reported, so the message moves on to the next empty field.
             s.ftpImpersonationEnabled = true;
             s.ftpImpersonationHostName = "localhost";
         },
         "information", "Please enter the FTP-Impersonation Username", SettingsDialog::kImpersonationPage,
         "edFtpImpersonationUsername"},
        {"no_impersonation_password",
         [](auto& s) {
             s.ftpImpersonationEnabled = true;
             s.ftpImpersonationHostName = "localhost";
             s.ftpImpersonationUsername = "u";
         },
         "information", "Please enter the FTP-Impersonation Password", SettingsDialog::kImpersonationPage,
         "edFtpImpersonationPassword"},
        {"no_impersonation_path",
         [](auto& s) {
             s.ftpImpersonationEnabled = true;
             s.ftpImpersonationHostName = "localhost";
             s.ftpImpersonationUsername = "u";
             s.ftpImpersonationPassword = "p";
         },
         "information", "Please enter the FTP-Impersonation Path-To-Httpdocs",
         SettingsDialog::kImpersonationPage, "edFtpImpersonationPathToHttpdocs"},
    };
    for (const Case& c : cases) {
        app::ProjectSettings settings = ValidSettings();
        c.change(settings);
        dialog_.GetSettings(settings);
        // A check that names no page leaves the page shown.
        dialog_.ShowPage(SettingsDialog::kTimeOffsetPage);
        // Takes the focus away from the control that the preceding case left focused. Several
        // cases in a row expect the same control, and a check that set no focus would otherwise go
        // unnoticed.
        dialog_.setFocus();
        ui_.Clear();
        EXPECT_FALSE(dialog_.ValidateProjectSettings(true)) << c.name;
        const auto events = ui_.Events();
        // An ASSERT, because the lines after it read the first event. The recorder was cleared
        // just before, so the count covers this case alone and also rules out a second message.
        ASSERT_EQ(events.size(), 1U) << c.name;
        EXPECT_EQ(events.front().kind, c.kind) << c.name;
        EXPECT_EQ(events.front().text, c.message) << c.name;
        EXPECT_EQ(dialog_.CurrentPage(), c.page) << c.name;
        if (*c.focus != '\0') {
            // For a dialog that is not shown, focusWidget still gives the child on which setFocus
            // was last called, so the test needs no active window.
            ASSERT_NE(dialog_.focusWidget(), nullptr) << c.name;
            EXPECT_EQ(dialog_.focusWidget()->objectName(), c.focus) << c.name;
        }
    }
}

TEST_F(SettingsDialogTest, SilentChecksShowTheErrorPanelUntilTheSettingsPass) {
    QSignalSpy panel(&dialog_, &SettingsDialog::errorPanelWanted);
    app::ProjectSettings settings = ValidSettings();
    settings.remoteRootDirectory.clear();
    dialog_.GetSettings(settings);
    // With false the check stays silent: it reports through the errorPanelWanted signal, whose
    // argument is true while something is wrong, and shows no message.
    EXPECT_FALSE(dialog_.ValidateProjectSettings(false));
    ASSERT_EQ(panel.count(), 1);
    EXPECT_TRUE(panel.takeFirst().front().toBool());
    EXPECT_TRUE(ui_.Events().empty());

    dialog_.GetSettings(ValidSettings());
    EXPECT_TRUE(dialog_.ValidateProjectSettings(false));
    // takeFirst above removed the first signal, so both signals counted here came from loading the
    // valid settings and checking them. Only the last one, which takes the panel away, has its
    // argument tested.
    ASSERT_EQ(panel.count(), 2);
    EXPECT_FALSE(panel.last().front().toBool());
    // Passing settings end their local root in the separator.
    EXPECT_EQ(Box("edLocalRootDirectory")->text().toStdString(), data_.Path() + "site/");
}

TEST_F(SettingsDialogTest, OkAppliesOnlyValidSettingsAndEscCancels) {
    QSignalSpy applied(&dialog_, &SettingsDialog::applied);
    app::ProjectSettings settings = ValidSettings();
    settings.remoteRootDirectory.clear();
    dialog_.GetSettings(settings);
    dialog_.OpenFor("shop", SettingsDialog::kConnectionPage, false);
    EXPECT_EQ(dialog_.windowTitle(), "Settings - [shop]");
    // The remote root is still empty, so OK must neither close the dialog nor send the applied
    // signal.
    dialog_.OkClicked();
    EXPECT_TRUE(dialog_.isVisible());
    EXPECT_EQ(applied.count(), 0);

    Box("edRemoteRootDirectory")->setText("/srv/www/");
    dialog_.ApplyClicked();
    EXPECT_EQ(applied.count(), 1);
    EXPECT_TRUE(dialog_.isVisible()) << "Apply keeps the dialog open";
    EXPECT_EQ(dialog_.Settings().remoteRootDirectory, "/srv/www/");

    // Esc closes the dialog without sending another signal. What Apply has already handed over is
    // not taken back, so the count stays at 1.
    QTest::keyClick(&dialog_, Qt::Key_Escape);
    EXPECT_FALSE(dialog_.isVisible());
    EXPECT_EQ(dialog_.result(), QDialog::Rejected);
    EXPECT_EQ(applied.count(), 1);

    // The same dialog is opened again and still holds the corrected remote root, so this time OK
    // passes the checks, sends the second signal and closes.
    dialog_.OpenFor("shop", SettingsDialog::kMonitorPathsPage, false);
    EXPECT_EQ(dialog_.CurrentPage(), SettingsDialog::kMonitorPathsPage);
    dialog_.OkClicked();
    EXPECT_EQ(applied.count(), 2);
    EXPECT_FALSE(dialog_.isVisible());
    EXPECT_EQ(dialog_.result(), QDialog::Accepted);
}

TEST_F(SettingsDialogTest, OpenedForAFailedCheckValidatesWithMessagesOnceShown) {
    app::ProjectSettings settings = ValidSettings();
    settings.localRootDirectory.clear();
    dialog_.GetSettings(settings);
    dialog_.OpenFor("shop", SettingsDialog::kConnectionPage, true);
    // Nothing may be reported yet when OpenFor returns. The check runs later, from the event loop,
    // so that its message appears over a dialog already on screen. The check then also moves from
    // the connection page to the page with the empty field.
    EXPECT_TRUE(ui_.Events().empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui_.Events().empty(); }, 2000));
    EXPECT_EQ(ui_.Texts("information"), std::vector<std::string>({"Please enter the local root directory"}));
    EXPECT_EQ(dialog_.CurrentPage(), SettingsDialog::kMonitorPathsPage);
    dialog_.reject();
}

TEST_F(SettingsDialogTest, LeavingThePasswordBoxStoresItScrambledOnce) {
    dialog_.GetSettings(ValidSettings());
    Box("edFtpPassword")->setText("sécret");
    LeaveBox(Box("edFtpPassword"));
    const QString stored = Box("edFtpPassword")->text();
    EXPECT_TRUE(stored.startsWith("ENC-")) << stored.toStdString();
    // The word has six characters, but the accented letter takes two bytes in UTF-8, which makes
    // seven bytes and 14 hex digits. With the four characters of the prefix the stored text has
    // 18.
    EXPECT_EQ(stored.size(), 4 + 2 * 7) << "two hex digits per UTF-8 byte";
    // Leaving a different box must not touch the password again. The text is already in its stored
    // form, and scrambling it a second time would make it useless as a login.
    LeaveBox(Box("edHttpTempFolderRelative"));
    EXPECT_EQ(Box("edFtpPassword")->text(), stored);
    EXPECT_EQ(dialog_.Settings().ftpPassword, stored.toStdString());
}

TEST_F(SettingsDialogTest, PatternEditorSplitsAndJoinsTheFilter) {
    // The two functions are tested without the dialog first. Splitting trims the blanks around
    // each pattern, and joining skips blank lines and puts "; " between the patterns, so a round
    // trip tidies the filter but keeps its patterns and their order.
    EXPECT_EQ(PatternLines(" *.php ; -cache/ ;x "), "*.php\n-cache/\nx");
    EXPECT_EQ(FilterFromPatternLines("*.php\n\n  -cache/ \n"), "*.php; -cache/");
    dialog_.GetSettings(ValidSettings());
    dialog_.show();
    QLineEdit* include = Box("edFilterInclude");
    include->setText("a;b");
    // The key press has to return while the editor is open, since the test goes on to find it
    // among the dialog's children and to fill it in.
    QTest::keyClick(include, Qt::Key_F2);
    auto* editor = dialog_.findChild<PatternEditor*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "Define search paths");
    EXPECT_EQ(editor->Lines()->toPlainText(), "a\nb");
    editor->Lines()->setPlainText("a\n-b\n c ");
    // Accepting writes the joined lines back to the box the editor was opened from: the three
    // lines become "a; -b; c", with the blanks around c removed.
    editor->accept();
    EXPECT_EQ(include->text(), "a; -b; c");
    dialog_.reject();
}

TEST_F(SettingsDialogTest, HonourGitignoreIsShownAndTakenFromItsCheckBox) {
    // Both starting values are tried, and each time the box is then turned the other way. A dialog
    // that ignored the setting, or that returned the loaded value instead of the box's state,
    // would fail in one of the two rounds.
    for (const bool honour : {true, false}) {
        app::ProjectSettings settings = ValidSettings();
        settings.honourGitignore = honour;
        dialog_.GetSettings(settings);
        auto* box = dialog_.findChild<QCheckBox*>("cbHonourGitignore");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Honour .gitignore");
        EXPECT_EQ(box->isChecked(), honour);
        box->setChecked(!honour);
        EXPECT_EQ(dialog_.Settings().honourGitignore, !honour);
    }
}

class SettingsDialogAgentTest : public SettingsDialogTest {
  protected:
    static constexpr const char* kUser = "deployer";

    // Loads the valid settings with the address of the running server and the given login. The
    // password must already be in its stored form, because that is the form the agent script is
    // configured with.
    void PointAt(const AgentServer& server, const std::string& password) {
        app::ProjectSettings settings = ValidSettings();
        settings.applicationUrl = server.Url();
        settings.ftpUsername = kUser;
        settings.ftpPassword = password;
        dialog_.GetSettings(settings);
    }
};

TEST_F(SettingsDialogAgentTest, VerifyAndDetectAgainstTheAgentWithoutBlocking) {
    // The same stored text goes into the agent script and into the settings, so both sides hold an
    // identical login.
    const std::string password = app::StoredConnectionPassword("pass1");
    AgentServer server(WebServerKind::PhpBuiltIn,
                       *ConfigureAgentScript(EmbeddedAgentScript(), kUser, password));
    PointAt(server, password);

    dialog_.VerifyUrl();
    WaitForCheck();
    ASSERT_EQ(ui_.Texts("information").size(), 1U);
    // The location, then the host's limits and the chunk size they allow.
    const std::string verified = ui_.Texts("information").front();
    // A result of 0 from find means that the message starts with this text. The comparison stops
    // before the value of post_max_size, which depends on the PHP installation.
    EXPECT_EQ(verified.find("Location is OK: " + server.Url() + "\r\n\r\nScript version: " +
                            std::string(kAgentScriptVersion) + "\r\n\r\npost_max_size: "),
              0U)
        << verified;
    EXPECT_NE(verified.find("\r\nPHP version: "), std::string::npos) << verified;
    EXPECT_NE(verified.find("\r\nUploads go in chunks of "), std::string::npos) << verified;

    ui_.Clear();
    // Emptied so that the check has something to fill in; the root from the valid settings would
    // otherwise hide whether the agent's folder arrives.
    Box("edRemoteRootDirectory")->clear();
    dialog_.VerifyRemoteRoot();
    WaitForCheck();
    EXPECT_FALSE(Box("edRemoteRootDirectory")->text().isEmpty())
        << "an empty root is filled with the agent's folder";
    ASSERT_EQ(ui_.Texts("information").size(), 1U);
    EXPECT_TRUE(ui_.Texts("information")
                    .front()
                    .ends_with("\r\n\r\nParts folder: " + server.BaseFolder() +
                               ".pellwick-parts/\r\noutside the web root"))
        << ui_.Texts("information").front();
    dialog_.DetectScriptLocation();
    WaitForCheck();
    EXPECT_FALSE(Box("edScriptLocation")->text().isEmpty());
    dialog_.DetectTimeOffset();
    WaitForCheck();
    // The recorder was last cleared before the remote root was verified, so this also shows that
    // neither that check nor the detection of the script location logged anything.
    EXPECT_EQ(ui_.Texts("log").size(), 1U) << "the server time is logged";

    ui_.Clear();
    PointAt(server, app::StoredConnectionPassword("wrong"));
    dialog_.VerifyUrl();
    WaitForCheck();
    ASSERT_EQ(ui_.Events().size(), 1U);
    // The refusal may come as information or as an error. The test asks only for exactly one
    // message that does not claim the location is fine.
    EXPECT_EQ(ui_.Texts("information").size() + ui_.Texts("error").size(), 1U);
    EXPECT_EQ(ui_.Events().front().text.find("Location is OK"), std::string::npos)
        << ui_.Events().front().text;
}

TEST_F(SettingsDialogAgentTest, UnreachableUrlShowsTheClientsMessage) {
    app::ProjectSettings settings = ValidSettings();
    // Nothing is expected to listen on the free port, so the connection fails without reaching an
    // agent, and the message has to come from the client side.
    settings.applicationUrl =
        "http://127.0.0.1:" + std::to_string(testing::FreeLoopbackPort()) + "/pellwick_" + kCode + ".php";
    dialog_.GetSettings(settings);
    dialog_.VerifyUrl();
    WaitForCheck();
    ASSERT_EQ(ui_.Texts("information").size(), 1U);
    EXPECT_EQ(ui_.Texts("information").front().find("Location is OK"), std::string::npos);
}

TEST_F(SettingsDialogAgentTest, SavedScriptAnswersItsLoginAndRefusesAnother) {
    TempFolder home;
    // The desktop folder is looked up through these two variables, so they have to point into the
    // temporary folder before the script is saved. Otherwise the test would write to the real
    // desktop of the user running it.
    const ScopedEnv homeEnv("HOME", home.Path());
    const ScopedEnv configEnv("XDG_CONFIG_HOME", home.Path() + ".config");
    context_.shellTools = {"true", "true"};
    app::ProjectSettings settings = ValidSettings();
    settings.ftpUsername = kUser;
    settings.ftpPassword = app::StoredConnectionPassword("pass2");
    dialog_.GetSettings(settings);
    ui_.ScriptYesNoCancel(Answer::Yes);
    dialog_.SaveScriptToFile();
    const std::string fileName = std::string("pellwick_") + kCode + ".php";
    EXPECT_EQ(ui_.Texts("yesnocancel"),
              std::vector<std::string>({"This will save the file on your desktop. Continue?"}));
    EXPECT_EQ(ui_.Texts("information"),
              std::vector<std::string>({"File saved on your desktop as " + fileName +
                                        "\r\n\r\nYou will need to transfer the file on your server"}));
    const std::string saved_path = home.Path() + "Desktop/" + fileName;
    ASSERT_TRUE(std::filesystem::exists(saved_path));
    const std::string script = home.ReadFile("Desktop/" + fileName);
    // The file is checked as bytes on disk: it uses CRLF line ends but has no line break after its
    // last line.
    EXPECT_FALSE(script.ends_with("\n"));
    EXPECT_NE(script.find("\r\n"), std::string::npos);

    // From here on the saved file itself is served, not the embedded script, so the login is
    // tested as it was written to disk.
    AgentServer server(WebServerKind::PhpBuiltIn, script, kCode);
    ui_.Clear();
    PointAt(server, settings.ftpPassword);
    dialog_.VerifyUrl();
    WaitForCheck();
    ASSERT_EQ(ui_.Texts("information").size(), 1U);
    EXPECT_EQ(ui_.Texts("information").front().find("Location is OK: "), 0U)
        << ui_.Texts("information").front();

    ui_.Clear();
    // Only the password differs from the login in the saved script; user and address stay the
    // same, so the refusal can come only from the password.
    PointAt(server, app::StoredConnectionPassword("pass3"));
    dialog_.VerifyUrl();
    WaitForCheck();
    ASSERT_EQ(ui_.Events().size(), 1U);
    EXPECT_EQ(ui_.Events().front().text.find("Location is OK"), std::string::npos);
}

// A project made in the window gets the login pellwick-cli gives a new one; the dialog shows it, the
// password masked until "Show" is ticked, and the agent it deploys answers it.
TEST_F(SettingsDialogAgentTest, ANewProjectMadeInTheWindowHasALoginThatItsAgentAnswers) {
    // Saving the script shows it in the file manager: here a program that does nothing.
    context_.shellTools = {"true", "true"};
    MainWindow window;
    // This test uses the window's own dialog. The dialog_ member of the fixture is a separate
    // object that shares only the context and does not see the new project.
    window.AttachSession(context_, {});
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Binding()->StartTimerDone(); }, 5000));
    // The answer to the question for a project name. The process number keeps the names apart when
    // several test processes run at once.
    ui_.ScriptInput("newlogin" + std::to_string(QCoreApplication::applicationPid()));
    window.Menu().newProject->trigger();
    SettingsDialog& dialog = window.Binding()->Dialog();
    ASSERT_TRUE(dialog.isVisible());

    const auto* user = dialog.findChild<QLineEdit*>("edFtpUsername");
    auto* password = dialog.findChild<QLineEdit*>("edFtpPassword");
    auto* show = dialog.findChild<QCheckBox*>("cbShowPassword");
    ASSERT_TRUE(user && password && show);
    EXPECT_EQ(user->text().toStdString(), app::kNewProjectAgentUser);
    const QString stored = password->text();
    EXPECT_TRUE(stored.startsWith("ENC-")) << stored.toStdString();
    // Each of the 24 characters takes one byte and so two hex digits, which together with the
    // prefix gives 52 characters.
    EXPECT_EQ(stored.size(), 4 + 2 * 24) << "24 random characters, in the form every request sends";
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(show->isVisibleTo(&dialog));
    EXPECT_FALSE(show->isChecked());
    // One click each way: the echo mode changes how the password is drawn, while the text in the
    // box stays in its stored form.
    show->click();
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    show->click();
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_NE(dialog.ScriptText().indexOf(stored), -1) << "the script box carries the login";

    // The user gives the code, the address and the folders, and saves the script.
    TempFolder home;
    const ScopedEnv homeEnv("HOME", home.Path());
    const ScopedEnv configEnv("XDG_CONFIG_HOME", home.Path() + ".config");
    // Starts from the settings in the dialog so that the generated login is kept. Only the four
    // fields a user would fill in are copied; taking the valid settings as a whole would lose the
    // login.
    app::ProjectSettings settings = dialog.Settings();
    const app::ProjectSettings valid = ValidSettings();
    settings.applicationSecurityCode = valid.applicationSecurityCode;
    settings.applicationUrl = valid.applicationUrl;
    settings.localRootDirectory = valid.localRootDirectory;
    settings.remoteRootDirectory = valid.remoteRootDirectory;
    dialog.GetSettings(settings);
    ui_.ScriptYesNoCancel(Answer::Yes);
    dialog.SaveScriptToFile();
    const std::string script = home.ReadFile("Desktop/" + std::string("pellwick_") + kCode + ".php");
    // An ASSERT, because the request below would prove nothing about the generated login if the
    // script did not contain it.
    ASSERT_NE(script.find(stored.toStdString()), std::string::npos) << "the saved agent carries the login";

    AgentServer server(WebServerKind::PhpBuiltIn, script, kCode);
    // The address is known only once the server runs, and the server needs the saved script first.
    // That is why the settings are loaded into the dialog a second time.
    settings.applicationUrl = server.Url();
    dialog.GetSettings(settings);
    ui_.Clear();
    // WaitForCheck listens to the fixture's dialog_, so this dialog needs a spy of its own. It is
    // made before the request and cannot miss the signal.
    QSignalSpy done(&dialog, &SettingsDialog::checkFinished);
    dialog.VerifyUrl();
    ASSERT_TRUE(done.wait(20000));
    ASSERT_EQ(ui_.Texts("information").size(), 1U);
    EXPECT_EQ(ui_.Texts("information").front().find("Location is OK: "), 0U)
        << ui_.Texts("information").front();
    dialog.reject();
}

}  // namespace
}  // namespace pellwick::gui
