// The project load, save and close handlers and the commands that reach them.
#include "app/session.h"
#include "app/project_store_config.h"

#include "app/new_project_login.h"
#include "app/project_secrets.h"
#include "app/recent_projects.h"
#include "app/startup.h"
#include "common/files.h"
#include "common/shell.h"
#include "common/text.h"
#include "platform/process.h"

namespace pellwick::app {

Session::Session(const pellwick::Context& context, SessionHooks& hooks, SessionOptions options)
    : processContext_(context),
      hooks_(hooks),
      options_(options),
      recentFn_(processContext_.dataFolder + std::string(kRecentProjectsFileName)),
      projects_(appSettings_.projects, processContext_) {
    isCommandLineTask = options_.isCommandLineTask;
    RegisterApplicationSettings(appSettings_, appRegistry_);
    PropertyStoreConfig appConfig;
    appConfig.projectExtension = ".ini";
    appConfig.propertiesList = ApplicationPropertiesList();
    appConfig.saveFormSize = true;
    appStore_ = std::make_unique<PropertyStore>(processContext_, appRegistry_, std::move(appConfig),
                                                PropertyStoreHooks{});

    RegisterProjectSettings(settings_, projectRegistry_);
    PropertyStoreHooks projectHooks;
    projectHooks.onProjectLoad = [this](PropertyStore&) { ProjectLoad(); };
    projectHooks.onProjectSave = [this](PropertyStore&) { ProjectSave(); };
    projectHooks.onProjectClose = [this](PropertyStore&) { ProjectClose(); };
    projectHooks.onSetProjectDefaultValues = [this](PropertyStore&) {
        ProjectSettingsSetProjectDefaultValues(settings_);
        // Without a login the agent the dialog deploys would refuse every request.
        if (flagNewProject_) {
            GiveNewProjectAgentLogin(settings_);
        }
    };
    // The store names its project in the title; without a project the window keeps the program's title.
    projectHooks.setOwnerTitle = [this](const std::string& title) {
        SetTitle(projectStore_->ProjectName().empty() ? std::string(kMainWindowTitle) : title);
    };
    projectHooks.isShiftHeld = [this] { return hooks_.IsShiftHeld(); };
    projectHooks.startDiffTool = [this](const std::string& projectFn, const std::string& comparisonFn) {
        try {
            platform::StartDetached({appSettings_.diffToolPath, projectFn, comparisonFn});
        } catch (const platform::CommandStartError& e) {
            processContext_.ui.Information(ProgramNotStartedText(kDiffTool, e.Program(), e.Reason()));
        }
    };
    projectHooks.askSaveAsPath = [this](const std::string& filter, const std::string& proposal,
                                        const std::string& folder) {
        return hooks_.AskSaveAsPath(filter, proposal, folder);
    };
    UseProjectSecrets(projectHooks, processContext_);
    projectStore_ = std::make_unique<PropertyStore>(processContext_, projectRegistry_, ProjectStoreConfig(),
                                                    projectHooks);
    projectStore_->ForceSaveChanges = true;
    projectStore_->ForceNomutex = options_.forceNomutex;
    title_ = std::string(kMainWindowTitle);
}

void Session::SetTitle(std::string title) {
    title_ = std::move(title);
    hooks_.SetTitle(title_);
}

void Session::LoadApplicationSettings() {
    appStore_->SetSingleProject(ApplicationSettingsFn(processContext_.dataFolder));
    SetDefaultHttpTimeouts(HttpTimeoutsOf(appSettings_));
    // The stored list has just been replaced; the visible one follows it.
    projects_.ApplyFilter(projects_.FilterText());
}

// Relies on LoadApplicationSettings having bound the store to its file, because that binding turns
// on the automatic saving OwnerCloseQuery depends on.
bool Session::SaveApplicationSettingsIfChanged() {
    return appStore_->OwnerCloseQuery();
}

void Session::CollectProjects() {
    projects_.CollectFromDisk();
}

void Session::CollectAppUrlsAndFilter() {
    projects_.CollectAppUrls();
    projects_.ApplyFilter(projects_.FilterText());
}

void Session::ShowRecentMenu() {
    hooks_.ShowRecentProjectsMenu(BuildRecentProjectsMenu(recentFn_, processContext_.dataFolder));
}

void Session::ProjectLoad() {
    const PropertyStore& store = *projectStore_;
    const std::string name = ReplaceAll(store.ProjectName(), kProjectExtension, "");
    const std::string& projectFn = store.ProjectFn();

    // 1. The project is listed and selected.
    if (!projects_.Contains(name)) {
        projects_.AddProject(name);
    }
    if (!projects_.SelectProjectLine(name)) {
        processContext_.ui.Information("Project not found: " + name);
    }
    // 2. and 3. No error panel, no data of the previous project.
    hooks_.ShowErrorPanel(false);
    comparison_.ClearTreesAndRows();
    uploads_.Clear();
    remoteFiles_.Clear();
    hooks_.ClearLists();
    // 4. and 5.
    appSettings_.lastProjectName = projectFn;
    std::string title = std::string(kMainWindowTitle) + " - [" + name + "]";
    // 6. The context's root and offset values.
    const ProjectContext derived = ComputeProjectContext(settings_, name, processContext_.dataFolder);
    context_.serverTimeOffsetHours = derived.serverTimeOffsetHours;
    context_.localRootDir = derived.localRootDir;
    context_.remoteRootUrlPath = derived.remoteRootUrlPath;
    context_.remoteRootDir = derived.remoteRootDir;
    // 7. The connection method.
    if (settings_.connectMethod != kConnectHttp) {
        processContext_.ui.Information("FTP / SSH mode not supported. Please select HTTP(S) mode.");
    }
    if (settings_.connectMethod == kConnectFtp) {
        title += " - FTP";
    } else if (settings_.connectMethod == kConnectHttp) {
        const std::string url = LowerCase(settings_.applicationUrl);
        if (url.find("https") != std::string::npos) {
            title += " - HTTPS";
        } else if (url.find("http") != std::string::npos) {
            title += " - HTTP";
        }
    }
    SetTitle(title);
    if (options_.showsWindow) {
        instanceListener_.reset();
        instanceListener_ =
            platform::InstanceListener::Listen(InstanceChannelName(name), [this] { hooks_.RaiseWindow(); });
    }
    // 8.
    hooks_.BeforeStateLoad();
    // 9. The state files; unreadable ones leave empty records.
    context_.uploadedFilesFn = derived.uploadedFilesFn;
    uploads_.LoadUploadedFiles(context_.uploadedFilesFn);
    context_.remoteFilesFn = derived.remoteFilesFn;
    remoteFiles_.SetProjectValues(context_.localRootDir, context_.remoteRootDir,
                                  context_.serverTimeOffsetHours);
    const RemoteFilesLoad remoteLoad = remoteFiles_.LoadRemoteFilesStats(context_.remoteFilesFn);
    for (const std::string& notice : remoteLoad.notices) {
        processContext_.ui.Information(notice);
    }
    // Older lines are rewritten in the current form; the project file itself has not changed.
    if (remoteLoad.upgraded) {
        if (const Status saved = SaveStateFiles(); !saved) {
            ShowError(processContext_.ui, saved.error());
        }
        if (appSettings_.debug) {
            processContext_.ui.Notify("saving project");
        }
    }
    context_.snapshotFn = derived.snapshotFn;
    comparison_.LocalRootDir = context_.localRootDir;
    comparison_.RemoteRootDir = context_.remoteRootDir;
    comparison_.ServerTimeOffsetHours = context_.serverTimeOffsetHours;
    comparison_.SnapshotFn = context_.snapshotFn;
    comparison_.HonourGitignore = settings_.honourGitignore;
    // 10.
    hooks_.CopySettingsToDialog();
    // 11. The legacy filter keys move into their successors.
    if (!settings_.filter.empty()) {
        settings_.filterInclude = settings_.filter;
        settings_.filter.clear();
    }
    if (!settings_.filterExclusions.empty()) {
        settings_.filterExclude = settings_.filterExclusions;
        settings_.filterExclusions.clear();
    }
    // 12. to 15.
    hooks_.ShowProjectPaths();
    hooks_.ClearLists();
    hooks_.EnableProjectCommands(true);
    if (options_.keepsRecentProjects) {
        AddRecentProject(recentFn_, projectFn);
    }
    ShowRecentMenu();
    hooks_.ShowLocalRemotePage();
    // 16. A new project goes to its settings first.
    if (flagNewProject_ && !hooks_.IsConnectionDialogOpen()) {
        hooks_.OpenConnectionSettings(0);
        return;
    }
    // 17.
    if (!FileExists(projectFn) && !flagNewProject_) {
        processContext_.ui.Information("project file not found: " + projectFn);
    }
    // 18.
    if (!hooks_.ValidateSettingsSilently()) {
        hooks_.ShowErrorPanel(true);
        return;
    }
    hooks_.StartChangeMonitor();
    if (!isCommandLineTask && hooks_.IsLocalRemotePageVisible()) {
        hooks_.Refresh();
    }
}

void Session::ProjectSave() {
    context_.uploadedFilesFn =
        ReplaceAll(projectStore_->ProjectFn() + ".uploaded_files", kProjectExtension, "");
    if (savingProjectXX_) {
        return;
    }
    if (options_.keepsRecentProjects) {
        AddRecentProject(recentFn_, projectStore_->ProjectFn());
    }
    if (const Status saved = SaveStateFiles(); !saved) {
        ShowError(processContext_.ui, saved.error());
    }
}

bool Session::OpensLastProjectOnStartup() const {
    return appSettings_.openLastProjectOnStartup && !appSettings_.lastProjectName.empty() &&
           FileExists(appSettings_.lastProjectName);
}

void Session::ApplyProjectSettings(const ProjectSettings& settings) {
    settings_ = settings;
    if (const Status saved = SaveProjectXX(true); !saved) {
        ShowError(processContext_.ui, saved.error());
    }
    SetProject(projectStore_->ProjectFn());
}

Status Session::SaveStateFiles() {
    const Status uploads = SaveUploadRecords();
    const Status remotes = SaveRemoteFileRecords();
    return uploads ? remotes : uploads;
}

Status Session::SaveUploadRecords() const {
    return uploads_.SaveUploadedFiles(context_.uploadedFilesFn);
}

Status Session::SaveRemoteFileRecords() const {
    return remoteFiles_.SaveRemoteFilesStats(context_.remoteFilesFn);
}

void Session::ProjectClose() {
    instanceListener_.reset();
    SetTitle(std::string(kMainWindowTitle));
    hooks_.ShowProjectManagerPage();
    hooks_.EnableProjectCommands(false);
    hooks_.StopChangeMonitor();
    appSettings_.lastProjectName.clear();
    hooks_.ShowErrorPanel(false);
}

bool Session::LoadProject(const std::string& path) {
    return projectStore_->LoadProject(path);
}

void Session::SetProject(const std::string& path) {
    projectStore_->SetProject(path);
}

void Session::NewProject() {
    flagNewProject_ = true;
    projectStore_->NewProject();
    flagNewProject_ = false;
}

Status Session::SaveProjectXX(bool silent) {
    if (projectStore_->IsProjectChanged()) {
        savingProjectXX_ = true;
        ShowIfFailed(processContext_.ui, projectStore_->SaveProject());
        savingProjectXX_ = false;
    }
    // Without a project there are no state files to write.
    if (!HasProject()) {
        return {};
    }
    if (options_.keepsRecentProjects) {
        AddRecentProject(recentFn_, projectStore_->ProjectFn());
    }
    Status saved = SaveStateFiles();
    if (appSettings_.debug && !silent) {
        processContext_.ui.Notify("saving project");
    }
    return saved;
}

bool Session::CloseProject() {
    return projectStore_->CloseProject(false);
}

bool Session::OpenSelectedProject() {
    const auto path = projects_.PathToOpenSelected(projectStore_->ProjectName());
    return path && projectStore_->LoadProject(*path);
}

// A caption "shop" with data folder "/data/" becomes "/data/shop.synch". The file is checked again
// because it may have gone since the menu was built.
bool Session::OpenRecentProject(const std::string& caption) {
    const std::string path = RecentProjectPath(caption, processContext_.dataFolder);
    if (!FileExists(path)) {
        processContext_.ui.Information("Could not find project " + path);
        return false;
    }
    return projectStore_->LoadProject(path);
}

// A project without a file on disk is taken off the list. With invalid settings it is also closed,
// ignoring changes, so no save question appears for it.
void Session::ConnectionDialogClosed(bool settingsValid) {
    if (HasProject() && !FileExists(projectStore_->ProjectFn())) {
        projects_.RemoveProject(projectStore_->ProjectName());
        if (!settingsValid) {
            static_cast<void>(projectStore_->CloseProject(true));
        }
    }
    CollectAppUrlsAndFilter();
}

void Session::DeleteSelectedProject() {
    projects_.DeleteSelected([this] { ShowIfFailed(processContext_.ui, appStore_->SaveSettings()); });
}

void Session::RenameSelectedProject() {
    projects_.RenameSelected([this] { ShowIfFailed(processContext_.ui, appStore_->SaveSettings()); });
}

// The application settings go first: ProjectClose clears lastProjectName, so saving them after a
// project close would lose the path to reopen. If they refuse, the project is not asked.
bool Session::CloseQuery() {
    if (!appStore_->OwnerCloseQuery()) {
        return false;
    }
    return projectStore_->OwnerCloseQuery();
}

}  // namespace pellwick::app
