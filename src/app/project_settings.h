// The settings a project holds, keyed as in the project file, with the defaults of a new project.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/property_registry.h"

namespace pellwick::app {

// The property part of a key, which decides how its value is written.
enum class SettingKind { Text, Value, Checked, ItemIndex };

struct SettingKey {
    std::string_view key;
    SettingKind kind;
};

// Every key of a project file, in file order.
inline constexpr std::array<SettingKey, 29> kProjectSettingKeys{{
    {"edFilter.Text", SettingKind::Text},
    {"edFilterExclusions.Text", SettingKind::Text},
    {"edLocalRootDirectory.Text", SettingKind::Text},
    {"edRemoteRootDirectory.Text", SettingKind::Text},
    {"edFtpHostName.Text", SettingKind::Text},
    {"edFtpPort.Value", SettingKind::Value},
    {"edFtpPassword.Text", SettingKind::Text},
    {"edFtpUsername.Text", SettingKind::Text},
    {"edApplicationURL.Text", SettingKind::Text},
    {"rbConnectMethod.ItemIndex", SettingKind::ItemIndex},
    {"edServerTimeAheadBy.Value", SettingKind::Value},
    {"cbFtpSupportsR.Checked", SettingKind::Checked},
    {"edApplicationSecurityCode.Text", SettingKind::Text},
    {"edFilterInclude.Text", SettingKind::Text},
    {"edFilterExclude.Text", SettingKind::Text},
    {"edSshHostName.Text", SettingKind::Text},
    {"edSshUsername.Text", SettingKind::Text},
    {"edSshPassword.Text", SettingKind::Text},
    {"edSshPort.Value", SettingKind::Value},
    {"edHttpTempFolderRelative.Text", SettingKind::Text},
    {"cbFtpImpersonationEnabled.Checked", SettingKind::Checked},
    {"edFtpImpersonationHostName.Text", SettingKind::Text},
    {"edFtpImpersonationPort.Value", SettingKind::Value},
    {"edFtpImpersonationUsername.Text", SettingKind::Text},
    {"edFtpImpersonationPassword.Text", SettingKind::Text},
    {"cbFtpImpersonationPassiveMode.Checked", SettingKind::Checked},
    {"edFtpImpersonationPathToHttpdocs.Text", SettingKind::Text},
    {"edUploadChunkSize.Value", SettingKind::Value},
    {"cbHonourGitignore.Checked", SettingKind::Checked},
}};

// The password keys, stored protected in the project file.
inline constexpr std::array<std::string_view, 3> kProjectSecretKeys{
    "edFtpPassword.Text", "edSshPassword.Text", "edFtpImpersonationPassword.Text"};

bool IsProjectSecretKey(std::string_view key);

// Connection methods of rbConnectMethod.
inline constexpr int kConnectHttp = 0;
inline constexpr int kConnectFtp = 1;
inline constexpr int kConnectSsh = 2;

// One project's settings; a default-constructed object holds every key's empty value.
struct ProjectSettings {
    std::string filter;            // legacy, moved into filterInclude at load
    std::string filterExclusions;  // legacy, moved into filterExclude at load
    std::string localRootDirectory;
    std::string remoteRootDirectory;
    std::string ftpHostName;
    double ftpPort = 0;
    std::string ftpPassword;  // kept scrambled by the connection dialog
    std::string ftpUsername;
    std::string applicationUrl;
    int connectMethod = -1;
    double serverTimeAheadBy = 0;  // hours, -24 to 24
    bool ftpSupportsR = false;
    std::string applicationSecurityCode;
    std::string filterInclude;
    std::string filterExclude;
    std::string sshHostName;
    std::string sshUsername;
    std::string sshPassword;
    double sshPort = 0;
    std::string httpTempFolderRelative;
    bool ftpImpersonationEnabled = false;
    std::string ftpImpersonationHostName;
    double ftpImpersonationPort = 0;
    std::string ftpImpersonationUsername;
    std::string ftpImpersonationPassword;
    bool ftpImpersonationPassiveMode = false;
    std::string ftpImpersonationPathToHttpdocs;
    double uploadChunkSize = 0;    // bytes; 0 or less: the upload's default
    bool honourGitignore = false;  // the local tree's .gitignore rules leave names out

    bool operator==(const ProjectSettings&) const = default;
};

// The defaults of a new project on top of the empty values.
void ProjectSettingsSetProjectDefaultValues(ProjectSettings& settings);

// Registers one control per key over the settings' fields; the registry refers to `settings`, which must
// outlive it.
void RegisterProjectSettings(ProjectSettings& settings, PropertyRegistry& registry);

// The keys in file order, as a property store's list.
std::vector<std::string> ProjectPropertiesList();

}  // namespace pellwick::app
