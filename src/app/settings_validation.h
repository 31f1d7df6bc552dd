// The checks a project's connection settings must pass before they are used, shared by the settings dialog
// and the command line, with the editing rules of the security code and URL boxes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/project_settings.h"
#include "common/result.h"

namespace pellwick::app {

// The pages of the settings dialog, in the order of its navigation bar.
enum class SettingsPage { None, ConnectionSettings, MonitorPaths, TimeOffset, FtpImpersonation };

// The first check that failed: the message and how it is shown (kind Failure: error icon, Refusal:
// information icon), and where the dialog takes the user (page and the focused control's name; empty when
// the check names no control).
struct SettingsProblem {
    Error error;
    SettingsPage page = SettingsPage::None;
    std::string_view focusControl;
};

inline constexpr std::size_t kSecurityCodeLength = 9;

// The sample address the script-name message shows, followed by the script file name.
inline constexpr std::string_view kSampleAgentFolderUrl = "https://www.example.com/";

// Runs the checks in order and returns the first failure. The settings are brought into their checked form
// on the way: the impersonation port becomes 21 whatever the outcome, and on success the local root ends in
// the separator.
[[nodiscard]] std::optional<SettingsProblem> ValidateProjectSettings(ProjectSettings& settings);

// Nine equal digits, "123456789" and "012345678".
bool IsTooSimpleSecurityCode(std::string_view code);

// The message of a URL that does not contain the script's file name.
std::string ScriptNameMessage(std::string_view scriptFileName);

// The red notice under the code box: "Please enter N more digits"; empty when the code is complete.
std::string MissingDigitsNotice(std::string_view code);

// The code box's text after an edit: digits only, cut to nine.
std::string SecurityCodeFromInput(std::string_view text);

// The URL following a new code: when it holds ".php", its last path component is replaced everywhere by the
// code's script file name.
std::string UrlFollowingSecurityCode(std::string_view url, std::string_view code);

// The URL box on leaving it: "http://" put in front when it has neither "http://" nor "https://".
std::string UrlWithScheme(std::string_view url);

// The code from a URL whose last path component is "pellwick_" + digits + ".php"; empty otherwise.
std::string SecurityCodeFromUrl(std::string_view url);

// The connection password as stored: "ENC-" and its scrambled form; a text holding "ENC-" stays.
std::string StoredConnectionPassword(std::string_view password);

}  // namespace pellwick::app
