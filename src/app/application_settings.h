// The program-wide settings kept in the application settings file, with their defaults.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/property_registry.h"
#include "serverlink/http_timeouts.h"
#include "upload/upload_settings.h"

namespace pellwick::app {

// Columns of a project list row: the name is the caption, the URL the first of four sub-items.
inline constexpr std::size_t kProjectRowSubItems = 4;

// Defaults are what the window is built with; a key missing from the file keeps them.
struct ApplicationSettings {
    std::string lastProjectName;  // full path of the project open at the last close
    bool compilePhpScripts = false;
    bool compileCsScripts = false;
    std::string phpPath = "/usr/bin/php";
    std::string cscPath = "/usr/bin/mcs";
    bool openLastProjectOnStartup = true;
    std::vector<ListViewItem> projects;  // in the user's order
    bool debug = false;
    bool sizeInBytes = false;
    bool sizeInKB = true;
    // The external diff tool; kept with the others so it survives a restart.
    std::string diffToolPath = "meld";
    // The programs that open a file for reading: "View in editor" and "View snapshot".
    std::string editorPath = "xdg-open";
    std::string snapshotViewerPath = "xdg-open";
    // The web pages of the Help menu; an empty address leaves its item disabled.
    std::string feedbackUrl;
    std::string updatesUrl;
    std::string supportUrl;
    // Seconds every request may wait for the connection, and with less than a byte a second moving; 0: no
    // limit of the program's own.
    double connectTimeout = HttpTimeouts{}.connectMs / 1000.0;
    double stallTimeout = HttpTimeouts{}.stallMs / 1000.0;
    // How long an upload request that does not get through is tried again before its file fails.
    double uploadRetryForSeconds = upload::kDefaultRetryForSeconds;

    bool operator==(const ApplicationSettings&) const = default;
};

inline constexpr std::array<std::string_view, 19> kApplicationSettingKeys{
    "edLastProjectName.Text",
    "cbCompilePHPscripts.Checked",
    "cbCompileCSscripts.Checked",
    "edPHPPath.Text",
    "edCSCPath.Text",
    "cbOpenLastProjectOnStartup.Checked",
    "lvProjects.Items",
    "cbDebug.Checked",
    "rbSizeInBytes.Checked",
    "rbSizeInKB.Checked",
    "edFeedbackURL.Text",
    "edUpdatesURL.Text",
    "edSupportURL.Text",
    "edWinMergeLocation.Text",
    "edEditorPath.Text",
    "edSnapshotViewerPath.Text",
    "edConnectTimeout.Value",
    "edStallTimeout.Value",
    "edUploadRetryFor.Value",
};

void RegisterApplicationSettings(ApplicationSettings& settings, PropertyRegistry& registry);
// The time-outs of the settings, for the HTTP clients.
HttpTimeouts HttpTimeoutsOf(const ApplicationSettings& settings);
std::vector<std::string> ApplicationPropertiesList();

// The application settings file and the window positions file in the data folder (which ends in "/").
std::string ApplicationSettingsFn(std::string_view dataFolder);
std::string PositionsFn(std::string_view dataFolder);

}  // namespace pellwick::app
