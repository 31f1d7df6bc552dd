// Defaults of a new project and the binding of its keys to the settings' fields.
#include "app/project_settings.h"

#include <algorithm>

namespace pellwick::app {

// Connects ProjectSettings to the key names of a project file. RegisterProjectSettings binds
// control names such as "edFtpPort" to fields, while ProjectPropertiesList supplies the full keys,
// such as "edFtpPort.Value", which a property store splits at the dot to find those controls. A
// new setting therefore needs a field, an entry in kProjectSettingKeys and a registration here
// that agree on name and kind.
bool IsProjectSecretKey(std::string_view key) {
    return std::find(kProjectSecretKeys.begin(), kProjectSecretKeys.end(), key) != kProjectSecretKeys.end();
}

// Only the five fields below are touched, so a caller that wants a full reset must clear the
// others first.
void ProjectSettingsSetProjectDefaultValues(ProjectSettings& settings) {
    settings.localRootDirectory.clear();
    settings.serverTimeAheadBy = 0;
    settings.connectMethod = kConnectHttp;
    settings.filterInclude = "*.*";
    settings.filterExclude = "*.bak; *.psd";
}

void RegisterProjectSettings(ProjectSettings& s, PropertyRegistry& r) {
    r.Add("edFilter", BindEdit(s.filter));
    r.Add("edFilterExclusions", BindEdit(s.filterExclusions));
    r.Add("edLocalRootDirectory", BindEdit(s.localRootDirectory));
    r.Add("edRemoteRootDirectory", BindEdit(s.remoteRootDirectory));
    r.Add("edFtpHostName", BindEdit(s.ftpHostName));
    r.Add("edFtpPort", BindSpinEdit(s.ftpPort));
    r.Add("edFtpPassword", BindEdit(s.ftpPassword));
    r.Add("edFtpUsername", BindEdit(s.ftpUsername));
    r.Add("edApplicationURL", BindEdit(s.applicationUrl));
    r.Add("rbConnectMethod", BindRadioGroup(s.connectMethod));
    r.Add("edServerTimeAheadBy", BindSpinEdit(s.serverTimeAheadBy));
    r.Add("cbFtpSupportsR", BindCheckBox(s.ftpSupportsR));
    r.Add("edApplicationSecurityCode", BindEdit(s.applicationSecurityCode));
    r.Add("edFilterInclude", BindEdit(s.filterInclude));
    r.Add("edFilterExclude", BindEdit(s.filterExclude));
    r.Add("edSshHostName", BindEdit(s.sshHostName));
    r.Add("edSshUsername", BindEdit(s.sshUsername));
    r.Add("edSshPassword", BindEdit(s.sshPassword));
    r.Add("edSshPort", BindSpinEdit(s.sshPort));
    r.Add("edHttpTempFolderRelative", BindEdit(s.httpTempFolderRelative));
    r.Add("cbFtpImpersonationEnabled", BindCheckBox(s.ftpImpersonationEnabled));
    r.Add("edFtpImpersonationHostName", BindEdit(s.ftpImpersonationHostName));
    r.Add("edFtpImpersonationPort", BindSpinEdit(s.ftpImpersonationPort));
    r.Add("edFtpImpersonationUsername", BindEdit(s.ftpImpersonationUsername));
    r.Add("edFtpImpersonationPassword", BindEdit(s.ftpImpersonationPassword));
    r.Add("cbFtpImpersonationPassiveMode", BindCheckBox(s.ftpImpersonationPassiveMode));
    r.Add("edFtpImpersonationPathToHttpdocs", BindEdit(s.ftpImpersonationPathToHttpdocs));
    r.Add("edUploadChunkSize", BindSpinEdit(s.uploadChunkSize));
    r.Add("cbHonourGitignore", BindCheckBox(s.honourGitignore));
}

std::vector<std::string> ProjectPropertiesList() {
    std::vector<std::string> list;
    // The list owns copies of the key views and keeps the array's order, which is the order the
    // store writes the sections in.
    list.reserve(kProjectSettingKeys.size());
    for (const auto& k : kProjectSettingKeys) {
        list.emplace_back(k.key);
    }
    return list;
}

}  // namespace pellwick::app
