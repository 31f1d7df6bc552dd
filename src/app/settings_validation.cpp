// The settings checks in their fixed order, each with its message, page and control.
#include "app/settings_validation.h"

#include <algorithm>
#include <filesystem>

#include "app/project_context.h"
#include "common/scramble.h"
#include "common/text.h"
#include "serverlink/agent_script.h"

namespace pellwick::app {
namespace {

// Decides whether a project's connection settings can be used, and converts between the security
// code, the script file name and the URL that carries it. ValidateProjectSettings runs
// FirstProblem, which goes from the URL through the transfer method, security code and folders to
// the impersonation data and stops at the first failure. The checks pass std::nullopt on as "no
// problem", so each one may rely on those before it. The remaining functions work on text alone
// and keep no state.
constexpr double kImpersonationPort = 21;

SettingsProblem Refusal(std::string text, SettingsPage page, std::string_view control) {
    return SettingsProblem{Error{std::move(text), ErrorKind::Refusal}, page, control};
}

bool ContainsScheme(std::string_view url) {
    const std::string lower = AsciiLowerCase(url);
    return lower.find("http://") != std::string::npos || lower.find("https://") != std::string::npos;
}

// The error_code overload keeps a path that cannot be examined from throwing; it simply counts as
// no folder.
bool IsFolder(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::is_directory(path, ignored);
}

// Length comes first, since the simplicity test and the script name are only meaningful for a
// complete code. The URL is tested last because the expected file name is derived from the code.
std::optional<SettingsProblem> CheckSecurityCode(const ProjectSettings& settings) {
    const std::string& code = settings.applicationSecurityCode;
    if (code.size() != kSecurityCodeLength) {
        // The subtraction is unsigned and would wrap for a code that is too long, hence the 0.
        // Seven characters give 2 missing.
        const std::size_t missing = code.size() < kSecurityCodeLength ? kSecurityCodeLength - code.size() : 0;
        return Refusal("Your security code must be 9 digits long.\rPlease type " + std::to_string(missing) +
                           " more digits",
                       SettingsPage::ConnectionSettings, "edApplicationSecurityCode");
    }
    if (IsTooSimpleSecurityCode(code)) {
        return Refusal("Your security code is too simple. Please try another combination.",
                       SettingsPage::ConnectionSettings, "edApplicationSecurityCode");
    }
    const std::string scriptName = AgentScriptFileName(code);
    if (settings.applicationUrl.find(scriptName) == std::string::npos) {
        return SettingsProblem{Error{ScriptNameMessage(scriptName), ErrorKind::Failure},
                               SettingsPage::ConnectionSettings, "edApplicationURL"};
    }
    return std::nullopt;
}

// Works on a trimmed copy and leaves the setting itself alone; ValidateProjectSettings stores the
// trimmed form once everything has passed.
std::optional<SettingsProblem> CheckLocalRoot(const ProjectSettings& settings) {
    const std::string root = Trim(settings.localRootDirectory);
    if (root.empty()) {
        return Refusal("Please enter the local root directory", SettingsPage::MonitorPaths,
                       "edLocalRootDirectory");
    }
    // Four characters are still too few: "/tmp" is refused here, "/home" goes on to the folder
    // test.
    if (root.size() <= 4) {
        return Refusal("Local root directory is too short", SettingsPage::MonitorPaths,
                       "edLocalRootDirectory");
    }
    if (!IsFolder(root)) {
        return Refusal("Directory: \"" + root + "\" not found", SettingsPage::MonitorPaths,
                       "edLocalRootDirectory");
    }
    return std::nullopt;
}

// With impersonation switched off its fields may hold anything, since none of them is looked at.
std::optional<SettingsProblem> CheckImpersonation(const ProjectSettings& settings) {
    if (!settings.ftpImpersonationEnabled) {
        return std::nullopt;
    }
    if (settings.ftpImpersonationHostName.empty()) {
        return Refusal("Please enter the FTP-Impersonation HostName", SettingsPage::FtpImpersonation,
                       "edFtpImpersonationHostName");
    }
    if (settings.ftpImpersonationPort == 0) {
        return Refusal("Please enter the FTP-Impersonation Port", SettingsPage::FtpImpersonation,
                       "edFtpImpersonationPort");
    }
    if (settings.ftpImpersonationUsername.empty()) {
        return Refusal("Please enter the FTP-Impersonation Username", SettingsPage::FtpImpersonation,
                       "edFtpImpersonationUsername");
    }
    if (settings.ftpImpersonationPassword.empty()) {
        return Refusal("Please enter the FTP-Impersonation Password", SettingsPage::FtpImpersonation,
                       "edFtpImpersonationPassword");
    }
    if (settings.ftpImpersonationPathToHttpdocs.empty()) {
        return Refusal("Please enter the FTP-Impersonation Path-To-Httpdocs", SettingsPage::FtpImpersonation,
                       "edFtpImpersonationPathToHttpdocs");
    }
    return std::nullopt;
}

std::optional<SettingsProblem> FirstProblem(ProjectSettings& settings) {
    if (!ContainsScheme(settings.applicationUrl)) {
        return SettingsProblem{Error{"Invalid URL. Please add http:// or https://", ErrorKind::Failure},
                               SettingsPage::None, ""};
    }
    // Set ahead of the checks below, so a refusal by one of them still leaves 21 in the settings.
    settings.ftpImpersonationPort = kImpersonationPort;
    // A negative method means that no transfer has been chosen yet.
    if (settings.connectMethod < 0) {
        return Refusal("Please specify HTTP or FTP transfer", SettingsPage::ConnectionSettings, "");
    }
    // The security code belongs to the HTTP script, so other transfer methods skip it along with
    // the script name test.
    if (settings.connectMethod == kConnectHttp) {
        if (auto problem = CheckSecurityCode(settings)) {
            return problem;
        }
    }
    if (auto problem = CheckLocalRoot(settings)) {
        return problem;
    }
    if (Trim(settings.remoteRootDirectory).empty()) {
        return Refusal("Please enter the remote root directory", SettingsPage::MonitorPaths,
                       "edRemoteRootDirectory");
    }
    return CheckImpersonation(settings);
}

}  // namespace

// The local root is rewritten only on success; after a failure the user's own text is still there
// to correct.
std::optional<SettingsProblem> ValidateProjectSettings(ProjectSettings& settings) {
    std::optional<SettingsProblem> problem = FirstProblem(settings);
    if (!problem) {
        settings.localRootDirectory = LocalRootDirFrom(Trim(settings.localRootDirectory));
    }
    return problem;
}

// Repetition counts only at full length: "111111111" is too simple, while "1111" is not and is
// left to the length check.
bool IsTooSimpleSecurityCode(std::string_view code) {
    const bool oneDigitRepeated =
        !code.empty() && std::all_of(code.begin(), code.end(), [&code](char c) { return c == code.front(); });
    return (code.size() == kSecurityCodeLength && oneDigitRepeated) || code == "123456789" ||
           code == "012345678";
}

std::string ScriptNameMessage(std::string_view scriptFileName) {
    const std::string name(scriptFileName);
    return "The application URL should contain the full URL to the pellwick_NNN.php file.\r\rMake sure that "
           "\r1. You have renamed the pellwick.php script on your server to: " +
           name + "\r2. You have entered the full path to that script e.g. " +
           std::string(kSampleAgentFolderUrl) + name;
}

std::string MissingDigitsNotice(std::string_view code) {
    // Must precede the unsigned subtraction below. "1234567" yields a notice for 2 digits.
    if (code.size() >= kSecurityCodeLength) {
        return "";
    }
    return "Please enter " + std::to_string(kSecurityCodeLength - code.size()) + " more digits";
}

// Drops other characters wherever they stand, then ignores digits past the ninth: "12-34 567 8901"
// becomes "123456789".
std::string SecurityCodeFromInput(std::string_view text) {
    std::string code;
    for (char c : text) {
        if (c >= '0' && c <= '9' && code.size() < kSecurityCodeLength) {
            code += c;
        }
    }
    return code;
}

// A URL without ".php" does not name a script yet and comes back unchanged. Without a slash the
// whole text is taken as the last component.
std::string UrlFollowingSecurityCode(std::string_view url, std::string_view code) {
    if (url.find(".php") == std::string_view::npos) {
        return std::string(url);
    }
    const std::size_t slash = url.rfind('/');
    const std::string_view lastComponent = slash == std::string_view::npos ? url : url.substr(slash + 1);
    // A URL such as "host/a.php/" ends in a slash and leaves no file name to search for.
    if (lastComponent.empty()) {
        return std::string(url);
    }
    return ReplaceAll(url, lastComponent, AgentScriptFileName(code));
}

std::string UrlWithScheme(std::string_view url) {
    return ContainsScheme(url) ? std::string(url) : "http://" + std::string(url);
}

// Accepts a digit run of whatever length from one up, so a caller needing a full code has to check
// the size. Text after ".php", such as a query, makes the result empty.
std::string SecurityCodeFromUrl(std::string_view url) {
    const std::size_t slash = url.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? url : url.substr(slash + 1);
    constexpr std::string_view prefix = "pellwick_";
    constexpr std::string_view suffix = ".php";
    // Prefix and suffix take 9 + 4 = 13 characters, so "pellwick_.php" is turned away and the
    // length computed below is at least 1. "pellwick_123.php" has 16, which leaves 3 digits from
    // position 9.
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(suffix)) {
        return "";
    }
    const std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const bool allDigits =
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    return allDigits ? std::string(digits) : "";
}

// The marker keeps a password from being scrambled twice: passing a stored value in again returns
// it as it is.
std::string StoredConnectionPassword(std::string_view password) {
    if (password.find("ENC-") != std::string_view::npos) {
        return std::string(password);
    }
    return "ENC-" + ScramblePassword(password);
}

}  // namespace pellwick::app
