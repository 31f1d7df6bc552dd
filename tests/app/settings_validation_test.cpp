// Tests of the settings checks: each failure's text, page and control in order, and the box editing rules.
#include "app/settings_validation.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/temp_folder.h"

namespace pellwick::app {
namespace {

using testing::TempFolder;

// Settings that pass every check, over an existing local root.
ProjectSettings ValidSettings(const TempFolder& folder) {
    // Defaults go in first so that the values below are set over them. What is not overridden
    // here, such as the connection method, has to pass validation as the defaults leave it.
    ProjectSettings settings;
    ProjectSettingsSetProjectDefaultValues(settings);
    // The same nine digits stand in the script name of the URL below and in the expected script
    // message of the table test, so all three must change together. They also must be neither one
    // repeated digit nor an ascending run.
    settings.applicationSecurityCode = "482915736";
    settings.applicationUrl = "https://example.org/sync/pellwick_482915736.php";
    // The root has no closing separator on purpose, since one test expects validation to add it.
    // The folder is not created here: a test that needs the local root check to pass must first
    // write a file under "site/".
    settings.localRootDirectory = folder.Path() + "site";
    settings.remoteRootDirectory = "/var/www/site";
    return settings;
}

// One fault put into otherwise valid settings, with the full report it must produce. A fault that
// belongs to no page has SettingsPage::None, and an empty focus means that no control is named.
struct ValidationCase {
    const char* name;
    std::function<void(ProjectSettings&)> change;
    std::string text;
    ErrorKind kind;
    SettingsPage page;
    // A view is enough because the table fills it from string literals, which outlive the cases.
    std::string_view focus;
};

// Fills in every impersonation field that has an "is empty" check, so a case can blank one of them
// and be sure which one is reported.
void EnableImpersonation(ProjectSettings& s) {
    s.ftpImpersonationEnabled = true;
    s.ftpImpersonationHostName = "ftp.internal";
    s.ftpImpersonationUsername = "web";
    s.ftpImpersonationPassword = "pw";
    s.ftpImpersonationPathToHttpdocs = "/httpdocs";
}

// Takes the cases one at a time, so each report can be traced to a single changed field. The cases
// with a bad code leave the old code in the URL, and the report must still be about the code.
TEST(SettingsValidationTest, EachCheckFailsWithItsTextPageAndControl) {
    TempFolder folder;
    // Writing the file also creates the "site" folder. Without it the cases for the remote root
    // and for impersonation could get the "not found" report of the local root instead of their
    // own.
    folder.WriteFile("site/index.php", "x");
    // The text quotes the script name with the code from ValidSettings, and its lines are parted
    // by \r alone. The comparison is exact, so spaces and breaks count.
    const std::string scriptMessage =
        "The application URL should contain the full URL to the pellwick_NNN.php file.\r\rMake sure that "
        "\r1. "
        "You have renamed the pellwick.php script on your server to: pellwick_482915736.php\r2. You have "
        "entered the full path to that script e.g. https://www.example.com/pellwick_482915736.php";
    // The two URL faults are of kind Failure and the others are Refusals. Some inputs are chosen
    // by length: "482915" has six digits, so 9 - 6 = 3 more are asked for; "C:\a" has four
    // characters and is too short, while "/no/such/folder" is long enough to reach the existence
    // check. Roots made of blanks count as empty.
    const std::vector<ValidationCase> cases = {
        {"url_without_scheme",
         [](ProjectSettings& s) { s.applicationUrl = "example.org/pellwick_482915736.php"; },
         "Invalid URL. Please add http:// or https://", ErrorKind::Failure, SettingsPage::None, ""},
        {"no_connection_method", [](ProjectSettings& s) { s.connectMethod = -1; },
         "Please specify HTTP or FTP transfer", ErrorKind::Refusal, SettingsPage::ConnectionSettings, ""},
        {"short_code", [](ProjectSettings& s) { s.applicationSecurityCode = "482915"; },
         "Your security code must be 9 digits long.\rPlease type 3 more digits", ErrorKind::Refusal,
         SettingsPage::ConnectionSettings, "edApplicationSecurityCode"},
        {"repeated_digit", [](ProjectSettings& s) { s.applicationSecurityCode = "777777777"; },
         "Your security code is too simple. Please try another combination.", ErrorKind::Refusal,
         SettingsPage::ConnectionSettings, "edApplicationSecurityCode"},
        {"ascending", [](ProjectSettings& s) { s.applicationSecurityCode = "123456789"; },
         "Your security code is too simple. Please try another combination.", ErrorKind::Refusal,
         SettingsPage::ConnectionSettings, "edApplicationSecurityCode"},
        {"url_without_script", [](ProjectSettings& s) { s.applicationUrl = "https://example.org/sync/"; },
         scriptMessage, ErrorKind::Failure, SettingsPage::ConnectionSettings, "edApplicationURL"},
        {"empty_local_root", [](ProjectSettings& s) { s.localRootDirectory = "  "; },
         "Please enter the local root directory", ErrorKind::Refusal, SettingsPage::MonitorPaths,
         "edLocalRootDirectory"},
        {"four_character_root", [](ProjectSettings& s) { s.localRootDirectory = "C:\\a"; },
         "Local root directory is too short", ErrorKind::Refusal, SettingsPage::MonitorPaths,
         "edLocalRootDirectory"},
        {"missing_local_root", [](ProjectSettings& s) { s.localRootDirectory = "/no/such/folder"; },
         "Directory: \"/no/such/folder\" not found", ErrorKind::Refusal, SettingsPage::MonitorPaths,
         "edLocalRootDirectory"},
        {"empty_remote_root", [](ProjectSettings& s) { s.remoteRootDirectory = " "; },
         "Please enter the remote root directory", ErrorKind::Refusal, SettingsPage::MonitorPaths,
         "edRemoteRootDirectory"},
        {"impersonation_host",
         [](ProjectSettings& s) {
             // The fields are filled before one is blanked; the other way round, the helper would
             // put the host name back and the case would pass validation.
             EnableImpersonation(s);
             s.ftpImpersonationHostName = "";
         },
         "Please enter the FTP-Impersonation HostName", ErrorKind::Refusal, SettingsPage::FtpImpersonation,
         "edFtpImpersonationHostName"},
        {"impersonation_user",
         [](ProjectSettings& s) {
             EnableImpersonation(s);
             s.ftpImpersonationUsername = "";
         },
         "Please enter the FTP-Impersonation Username", ErrorKind::Refusal, SettingsPage::FtpImpersonation,
         "edFtpImpersonationUsername"},
        {"impersonation_password",
         [](ProjectSettings& s) {
             EnableImpersonation(s);
             s.ftpImpersonationPassword = "";
         },
         "Please enter the FTP-Impersonation Password", ErrorKind::Refusal, SettingsPage::FtpImpersonation,
         "edFtpImpersonationPassword"},
        {"impersonation_path",
         [](ProjectSettings& s) {
             // Host, user name and password stay filled in, so the report can only be about the
             // path.
             EnableImpersonation(s);
             s.ftpImpersonationPathToHttpdocs = "";
         },
         "Please enter the FTP-Impersonation Path-To-Httpdocs", ErrorKind::Refusal,
         SettingsPage::FtpImpersonation, "edFtpImpersonationPathToHttpdocs"},
    };
    for (const ValidationCase& c : cases) {
        // Built anew for each case because validation writes to the settings it checks, and a
        // shared object would carry earlier changes along.
        ProjectSettings settings = ValidSettings(folder);
        c.change(settings);
        const std::optional<SettingsProblem> problem = ValidateProjectSettings(settings);
        // An assertion and not an expectation, since the lines below read through the optional and
        // an empty one must not be dereferenced. A failure here ends the whole test, so later
        // cases do not run.
        ASSERT_TRUE(problem.has_value()) << c.name;
        EXPECT_EQ(problem->error.text, c.text) << c.name;
        EXPECT_EQ(problem->error.kind, c.kind) << c.name;
        EXPECT_EQ(problem->page, c.page) << c.name;
        EXPECT_EQ(problem->focusControl, c.focus) << c.name;
    }
}

// Validation also normalises what it accepts. Callers must go on with the changed object, not with
// a copy made before the call.
TEST(SettingsValidationTest, PassingSettingsGetTheSeparatorAndPort21) {
    TempFolder folder;
    folder.WriteFile("site/index.php", "x");
    ProjectSettings settings = ValidSettings(folder);
    EnableImpersonation(settings);
    // A usable port other than 21 shows that the value is overwritten, not just filled in when
    // missing.
    settings.ftpImpersonationPort = 2121;
    EXPECT_FALSE(ValidateProjectSettings(settings).has_value());
    // "site" becomes "site/", so file names can be appended to the root directly.
    EXPECT_EQ(settings.localRootDirectory, folder.Path() + "site/");
    EXPECT_EQ(settings.ftpImpersonationPort, 21);
}

// Settings can be changed even when the check fails, so a caller cannot take a reported problem to
// mean that nothing was touched.
TEST(SettingsValidationTest, ImpersonationPortIsSetBeforeLaterChecksFail) {
    TempFolder folder;
    ProjectSettings settings = ValidSettings(folder);
    // Zero makes sure that the 21 found later was written by validation and did not come from the
    // defaults.
    settings.ftpImpersonationPort = 0;
    settings.localRootDirectory = "";
    ASSERT_TRUE(ValidateProjectSettings(settings).has_value());
    EXPECT_EQ(settings.ftpImpersonationPort, 21);
    // The separator must not be added to an empty root: the result would be "/", the top of the
    // file system.
    EXPECT_EQ(settings.localRootDirectory, "");
}

TEST(SettingsValidationTest, HttpsUrlInAnyCasePassesTheSchemeCheck) {
    TempFolder folder;
    folder.WriteFile("site/index.php", "x");
    ProjectSettings settings = ValidSettings(folder);
    // The script name with the right code is kept, so the URL check has nothing else to object to
    // and the capital letters of the scheme are what is tried.
    settings.applicationUrl = "HTTPS://example.org/pellwick_482915736.php";
    EXPECT_FALSE(ValidateProjectSettings(settings).has_value());
}

TEST(SettingsValidationTest, TooSimpleCodes) {
    // Too simple means nine equal digits or nine digits that each rise by one. "112345678" is
    // accepted because its first step is 0, "987654321" because it falls, and "1111" because it is
    // not nine digits long; its length is left to another check.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"000000000", true},  {"999999999", true},  {"123456789", true},  {"012345678", true},
        {"482915736", false}, {"112345678", false}, {"987654321", false}, {"1111", false},
    };
    for (const auto& [code, tooSimple] : cases) {
        EXPECT_EQ(IsTooSimpleSecurityCode(code), tooSimple) << code;
    }
}

TEST(SettingsValidationTest, CodeBoxKeepsNineDigitsAndTheUrlFollows) {
    // The tenth digit is dropped from the end, so typing on in a full box does not shift the code.
    EXPECT_EQ(SecurityCodeFromInput("4829157361"), "482915736");
    // Other characters are skipped and do not end the reading: "48", "2" and "9" join to "4829".
    EXPECT_EQ(SecurityCodeFromInput("48a2-9"), "4829");
    // Four digits are there, so 9 - 4 = 5 are missing. A complete code gives an empty notice.
    EXPECT_EQ(MissingDigitsNotice("4829"), "Please enter 5 more digits");
    EXPECT_EQ(MissingDigitsNotice("482915736"), "");
    // The old digits are replaced whatever their number, here three by nine. A URL without a
    // script name has no place for the code and comes back unchanged.
    EXPECT_EQ(UrlFollowingSecurityCode("http://h/x/pellwick_123.php", "482915736"),
              "http://h/x/pellwick_482915736.php");
    EXPECT_EQ(UrlFollowingSecurityCode("http://h/x/", "482915736"), "http://h/x/");
}

TEST(SettingsValidationTest, UrlBoxAddsTheSchemeOnlyWhenMissing) {
    EXPECT_EQ(UrlWithScheme("example.org/a.php"), "http://example.org/a.php");
    EXPECT_EQ(UrlWithScheme("https://example.org/a.php"), "https://example.org/a.php");
    // The scheme is recognised in capitals and is not rewritten in lower case.
    EXPECT_EQ(UrlWithScheme("HTTP://example.org/"), "HTTP://example.org/");
}

TEST(SettingsValidationTest, CodeIsReadFromTheScriptNameOfAUrl) {
    EXPECT_EQ(SecurityCodeFromUrl("https://h/a/pellwick_482915736.php"), "482915736");
    EXPECT_EQ(SecurityCodeFromUrl("https://h/a/pellwick.php"), "");
    // Digits followed by another character are no code at all: the result is empty and not "48".
    EXPECT_EQ(SecurityCodeFromUrl("https://h/a/pellwick_48x.php"), "");
    EXPECT_EQ(SecurityCodeFromUrl("https://h/a/"), "");
}

TEST(SettingsValidationTest, PasswordIsStoredScrambledOnce) {
    const std::string stored = StoredConnectionPassword("sécret");
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(stored.rfind("ENC-", 0), 0u);
    // Four characters for the prefix and two for each byte, not for each letter. In UTF-8 the
    // accented letter takes two bytes, so the 7 bytes give 4 + 14 = 18.
    EXPECT_EQ(stored.size(), 4 + 2 * std::string("sécret").size());
    // A value that is already stored passes through as it is; otherwise each further save would
    // scramble it again and the password would be lost.
    EXPECT_EQ(StoredConnectionPassword(stored), stored);
}

}  // namespace
}  // namespace pellwick::app
