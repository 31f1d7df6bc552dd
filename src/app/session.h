// The open-project session: owns the application settings, the project list, the open project's settings,
// context and state, and runs the project load, save and close handlers step by step.
#pragma once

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
#include "common/context.h"
#include "core/comparison_state.h"
#include "platform/instance_channel.h"
#include "records/remote_file_records.h"
#include "records/upload_records.h"

namespace pellwick::app {

inline constexpr std::string_view kMainWindowTitle = "Pellwick 1.0";

// What the session needs from its front end: the steps that belong to windows and to later features. A
// window implements every one of them; NullSessionHooks answers for a front end without windows (the
// command line, tests). Called on the thread that drives the session.
class SessionHooks {
  public:
    virtual ~SessionHooks() = default;

    virtual void SetTitle(const std::string& title) = 0;
    virtual void ShowErrorPanel(bool visible) = 0;
    // The comparison list and the queue list show no rows; the selected queue file is forgotten.
    virtual void ClearLists() = 0;
    // Both Upload buttons disabled, the snapshot age label "--", the upload notification timer stopped.
    virtual void BeforeStateLoad() = 0;
    // The settings copied into the connection dialog.
    virtual void CopySettingsToDialog() = 0;
    // edRemotePath and edLocalPath filled from the context.
    virtual void ShowProjectPaths() = 0;
    virtual void EnableProjectCommands(bool enabled) = 0;
    // The File, Recent projects submenu: captions, most recent first; nullopt disables it.
    virtual void ShowRecentProjectsMenu(const std::optional<std::vector<std::string>>& captions) = 0;
    // Shows the Local/Remote files page (and the snapshot age when the snapshot exists).
    virtual void ShowLocalRemotePage() = 0;
    virtual void ShowProjectManagerPage() = 0;
    virtual bool IsLocalRemotePageVisible() = 0;
    virtual bool IsConnectionDialogOpen() = 0;
    virtual void OpenConnectionSettings(int page) = 0;
    virtual bool ValidateSettingsSilently() = 0;
    // The change monitor: watch the new local root (and search for modified files) / stop watching.
    virtual void StartChangeMonitor() = 0;
    virtual void StopChangeMonitor() = 0;
    // The Refresh command.
    virtual void Refresh() = 0;
    // Passed on to the project store: Shift held while its close question is answered (Shift-Cancel shows
    // the changes in the diff tool of the application settings), and the save dialog (filter, proposed
    // name, start folder; nullopt when cancelled).
    virtual bool IsShiftHeld() = 0;
    virtual std::optional<std::string> AskSaveAsPath(const std::string& filter, const std::string& proposal,
                                                     const std::string& folder) = 0;
    // A second process started on the open project asked through the single-instance channel (only with
    // SessionOptions::showsWindow). Called on the channel's own thread.
    virtual void RaiseWindow() = 0;
};

// No window: nothing is shown, the settings count as valid, no page is visible, no dialog is open, the save
// dialog is cancelled.
class NullSessionHooks : public SessionHooks {
  public:
    void SetTitle(const std::string&) override {}
    void ShowErrorPanel(bool) override {}
    void ClearLists() override {}
    void BeforeStateLoad() override {}
    void CopySettingsToDialog() override {}
    void ShowProjectPaths() override {}
    void EnableProjectCommands(bool) override {}
    void ShowRecentProjectsMenu(const std::optional<std::vector<std::string>>&) override {}
    void ShowLocalRemotePage() override {}
    void ShowProjectManagerPage() override {}
    bool IsLocalRemotePageVisible() override { return false; }
    bool IsConnectionDialogOpen() override { return false; }
    void OpenConnectionSettings(int) override {}
    bool ValidateSettingsSilently() override { return true; }
    void StartChangeMonitor() override {}
    void StopChangeMonitor() override {}
    void Refresh() override {}
    bool IsShiftHeld() override { return false; }
    std::optional<std::string> AskSaveAsPath(const std::string&, const std::string&,
                                             const std::string&) override {
        return std::nullopt;
    }
    void RaiseWindow() override {}
};

struct SessionOptions {
    bool forceNomutex = false;
    bool isCommandLineTask = false;
    // A process with a window: while a project is open, a second process started on it is answered through
    // the single-instance channel, and the window is raised (SessionHooks::RaiseWindow).
    bool showsWindow = false;
    // Opening and saving a project put it on the recent-projects list; a command-line tool leaves the list
    // to the window.
    bool keepsRecentProjects = true;
};

class Session {
  public:
    // The context and the hooks outlive the session. The context's data folder holds the projects and
    // settings, its Ui asks the session's questions.
    Session(const pellwick::Context& context, SessionHooks& hooks, SessionOptions options = {});
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Application settings: bound to their file and loaded (keys missing from the file keep the defaults).
    void LoadApplicationSettings();
    [[nodiscard]] bool SaveApplicationSettingsIfChanged();
    [[nodiscard]] Status SaveApplicationSettings() { return appStore_->SaveSettings(); }
    // The project list: collected from the data folder, URL column filled, filter applied.
    void CollectProjects();
    void CollectAppUrlsAndFilter();

    // Opening, creating, saving and closing projects.
    [[nodiscard]] bool LoadProject(const std::string& path);
    void SetProject(const std::string& path);
    void NewProject();
    // Writes the project file when a setting changed since it was loaded or saved, and both state files
    // always. The result is the state files' outcome, left to the caller to show; a refused or failed write
    // of the project file is shown by the store.
    Status SaveProjectXX(bool silent);
    // The connection dialog's settings become the project's: saved (a failure is shown through the Ui), then
    // the project is loaded again from what was saved, as at any load.
    void ApplyProjectSettings(const ProjectSettings& settings);
    // Both state files; the first failure, naming the file and the system's reason.
    [[nodiscard]] Status SaveStateFiles();
    // One state file each, as SaveStateFiles writes it.
    [[nodiscard]] Status SaveUploadRecords() const;
    [[nodiscard]] Status SaveRemoteFileRecords() const;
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
    // The project names a transfer method (HTTP, FTP or SSH).
    bool ConnectMethodChosen() const { return settings_.connectMethod >= 0; }
    bool HasProject() const { return !projectStore_->ProjectName().empty(); }
    // The open project's name; empty without a project.
    const std::string& ProjectName() const { return projectStore_->ProjectName(); }
    const std::string& Title() const { return title_; }
    const std::string& RecentFn() const { return recentFn_; }
    const std::string& DataFolderPath() const { return processContext_.dataFolder; }
    const pellwick::Context& ProcessContext() const { return processContext_; }

    bool DebugMode() const { return appSettings_.debug; }
    void SetDebugMode(bool on) { appSettings_.debug = on; }
    // The application settings open the last project at the start, and its file is there.
    bool OpensLastProjectOnStartup() const;

    ApplicationSettings& AppSettings() { return appSettings_; }
    ProjectSettings& Settings() { return settings_; }
    PropertyStore& ProjectStore() { return *projectStore_; }
    ProjectList& Projects() { return projects_; }
    const ProjectContext& Context() const { return context_; }
    ComparisonState& Comparison() { return comparison_; }
    UploadRecords& Uploads() { return uploads_; }
    RemoteFileRecords& RemoteFiles() { return remoteFiles_; }

    bool isCommandLineTask = false;

  private:
    void ProjectLoad();
    void ProjectSave();
    void ProjectClose();
    void SetTitle(std::string title);
    void ShowRecentMenu();

    pellwick::Context processContext_;
    SessionHooks& hooks_;
    SessionOptions options_;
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
    // NewProject's load: the project file is not written yet.
    bool flagNewProject_ = false;
    // SaveProjectXX writes the state files itself, so the store's save event leaves them to it.
    bool savingProjectXX_ = false;
    // Last, so it stops before the state its callback might reach.
    std::unique_ptr<platform::InstanceListener> instanceListener_;
};

}  // namespace pellwick::app
