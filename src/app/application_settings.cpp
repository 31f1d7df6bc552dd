// Binding of the application settings' keys to their fields.
#include "app/application_settings.h"

#include <algorithm>

namespace pellwick::app {

// Ties each key to one field and one kind of control. The key is separate from the field's name,
// as edUploadRetryFor and uploadRetryForSeconds show, so renaming a field must leave its key alone
// or stored values no longer find it.
void RegisterApplicationSettings(ApplicationSettings& s, PropertyRegistry& r) {
    r.Add("edLastProjectName", BindEdit(s.lastProjectName));
    r.Add("cbCompilePHPscripts", BindCheckBox(s.compilePhpScripts));
    r.Add("cbCompileCSscripts", BindCheckBox(s.compileCsScripts));
    r.Add("edPHPPath", BindEdit(s.phpPath));
    r.Add("edCSCPath", BindEdit(s.cscPath));
    r.Add("cbOpenLastProjectOnStartup", BindCheckBox(s.openLastProjectOnStartup));
    r.Add("lvProjects", BindListView(s.projects));
    r.Add("cbDebug", BindCheckBox(s.debug));
    r.Add("rbSizeInBytes", BindRadioButton(s.sizeInBytes));
    r.Add("rbSizeInKB", BindRadioButton(s.sizeInKB));
    r.Add("edWinMergeLocation", BindEdit(s.diffToolPath));
    r.Add("edEditorPath", BindEdit(s.editorPath));
    r.Add("edSnapshotViewerPath", BindEdit(s.snapshotViewerPath));
    r.Add("edFeedbackURL", BindEdit(s.feedbackUrl));
    r.Add("edUpdatesURL", BindEdit(s.updatesUrl));
    r.Add("edSupportURL", BindEdit(s.supportUrl));
    r.Add("edConnectTimeout", BindSpinEdit(s.connectTimeout));
    r.Add("edStallTimeout", BindSpinEdit(s.stallTimeout));
    r.Add("edUploadRetryFor", BindSpinEdit(s.uploadRetryForSeconds));
}

HttpTimeouts HttpTimeoutsOf(const ApplicationSettings& settings) {
    // Converts seconds to whole milliseconds: 2.5 becomes 2500. Zero, negative values and NaN give
    // 0. The cap of one day gives 86,400,000, which fits an int; without it a huge setting would
    // overflow the conversion.
    const auto milliseconds = [](double seconds) {
        return seconds > 0 ? static_cast<int>(std::min(seconds, 86400.0) * 1000) : 0;
    };
    return {milliseconds(settings.connectTimeout), milliseconds(settings.stallTimeout)};
}

std::vector<std::string> ApplicationPropertiesList() {
    // Copies the fixed key list and does not ask the registry, so registering a key above does not
    // add it here.
    return {kApplicationSettingKeys.begin(), kApplicationSettingKeys.end()};
}

// Shared by the window and the command line, so both see the same projects.
std::string ApplicationSettingsFn(std::string_view dataFolder) {
    // The folder must end with a separator: "/data/" gives "/data/pellwick.ini", but "/data" would
    // give "/datapellwick.ini".
    return std::string(dataFolder) + "pellwick.ini";
}

std::string PositionsFn(std::string_view dataFolder) {
    return std::string(dataFolder) + "pellwick.positions.ini";
}

}  // namespace pellwick::app
