// The open-project session: owns the application settings, the project list, the open project's settings,
// context and state, and runs the project load, save and close handlers step by step.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/application_settings.h"
#include "app/project_context.h"
#include "app/project_list.h"
#include "app/project_settings.h"
#include "app/property_registry.h"
#include "app/property_store.h"
#include "core/comparison_state.h"
#include "platform/instance_channel.h"
#include "records/remote_file_records.h"
#include "records/upload_records.h"

namespace pellwick::app {

inline constexpr std::string_view kMainWindowTitle = "Pellwick 1.0";

// The steps that belong to windows and to later features. Every hook may be left empty; an empty
// validation counts as valid settings and an empty page query as the Local/Remote files page not showing.
struct SessionHooks {
    std::function<void(const std::string&)> setTitle;
    std::function<void(bool)> showErrorPanel;
    // The comparison list and the queue list show no rows; the selected queue file is forgotten.
    std::function<void()> clearLists;
    // Both Upload buttons disabled, the snapshot age label "--", the upload notification timer stopped.
    std::function<void()> beforeStateLoad;
    // The settings copied into the connection dialog.
    std::function<void()> copySettingsToDialog;
    // edRemotePath and edLocalPath filled from the context.
    std::function<void()> showProjectPaths;
    std::function<void(bool)> enableProjectCommands;
    // The File, Recent projects submenu: captions, most recent first; nullopt disables it.
    std::function<void(const std::optional<std::vector<std::string>>&)> showRecentProjectsMenu;
    // Shows the Local/Remote files page (and the snapshot age when the snapshot exists).
    std::function<void()> showLocalRemotePage;
    std::function<void()> showProjectManagerPage;
    std::function<bool()> isLocalRemotePageVisible;
    std::function<bool()> isConnectionDialogOpen;
    std::function<void(int page)> openConnectionSettings;
    std::function<bool()> validateSettingsSilently;
    // The change monitor: watch the new local root (and search for modified files) / stop watching.
    std::function<void()> startChangeMonitor;
    std::function<void()> stopChangeMonitor;
    // The Refresh command.
    std::function<void()> refresh;
    // Passed on to the project store; without startDiffTool the diff tool setting is started on both files.
    std::function<bool()> isShiftHeld;
    std::function<void(const std::string&, const std::string&)> startDiffTool;
    std::function<std::optional<std::string>(const std::string&, const std::string&, const std::string&)>
        askSaveAsPath;
    // Set by a process with a window: while a project is open, a second process started on it asks through
    // the single-instance channel, and this runs (on the channel's thread) to bring the window forward.
    std::function<void()> raiseWindow;
};

struct SessionOptions {
    std::string dataFolder;  // ends in "/"
    bool forceNomutex = false;
    bool isCommandLineTask = false;
};

class Session {
  public:
    Session(SessionOptions options, SessionHooks hooks = {});
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Application settings: bound to their file and loaded (keys missing from the file keep the defaults).
    void LoadApplicationSettings();
    [[nodiscard]] bool SaveApplicationSettingsIfChanged();
    void SaveApplicationSettings() { appStore_->SaveSettings(); }
    // The project list: collected from the data folder, URL column filled, filter applied.
    void CollectProjects();
    void CollectAppUrlsAndFilter();

    // Opening, creating, saving and closing projects.
    [[nodiscard]] bool LoadProject(const std::string& path);
    void SetProject(const std::string& path);
    void NewProject();
    void SaveProjectXX(bool silent);
    [[nodiscard]] bool CloseProject();
    // The project chosen in the list; false when nothing was opened.
    bool OpenSelectedProject();
    // A caption chosen in the recent projects menu.
    bool OpenRecentProject(const std::string& caption);
    // The connection dialog closed: a project whose file was never written leaves the lists, and is
    // closed when its settings are not valid either.
    void ConnectionDialogClosed(bool settingsValid);

    // The project manager's commands.
    void DeleteSelectedProject();
    void RenameSelectedProject();

    // The window closes: both stores save what changed; false when the user kept the window open.
    [[nodiscard]] bool CloseQuery();

    bool IsHttpMode() const { return settings_.connectMethod == kConnectHttp; }
    bool HasProject() const { return !projectStore_->ProjectName().empty(); }
    const std::string& Title() const { return title_; }
    const std::string& RecentFn() const { return recentFn_; }
    const std::string& DataFolderPath() const { return options_.dataFolder; }

    ApplicationSettings& AppSettings() { return appSettings_; }
    PropertyRegistry& AppRegistry() { return appRegistry_; }
    PropertyStore& AppStore() { return *appStore_; }
    ProjectSettings& Settings() { return settings_; }
    PropertyRegistry& ProjectRegistry() { return projectRegistry_; }
    PropertyStore& ProjectStore() { return *projectStore_; }
    ProjectList& Projects() { return projects_; }
    const ProjectContext& Context() const { return context_; }
    ComparisonState& Comparison() { return comparison_; }
    UploadRecords& Uploads() { return uploads_; }
    RemoteFileRecords& RemoteFiles() { return remoteFiles_; }

    bool flagNewProject = false;
    bool isCommandLineTask = false;

  private:
    void ProjectLoad();
    void ProjectSave();
    void ProjectClose();
    void SetTitle(std::string title);
    void ShowRecentMenu();

    SessionOptions options_;
    SessionHooks hooks_;
    std::string title_;
    std::string recentFn_;

    ApplicationSettings appSettings_;
    PropertyRegistry appRegistry_;
    std::unique_ptr<PropertyStore> appStore_;
    ProjectSettings settings_;
    PropertyRegistry projectRegistry_;
    std::unique_ptr<PropertyStore> projectStore_;
    ProjectList projects_;

    ProjectContext context_;
    ComparisonState comparison_;
    UploadRecords uploads_;
    RemoteFileRecords remoteFiles_;
    // Last, so it stops before the state its callback might reach.
    std::unique_ptr<platform::InstanceListener> instanceListener_;
};

}  // namespace pellwick::app
