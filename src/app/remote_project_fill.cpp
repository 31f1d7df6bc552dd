// The one place that knows which settings the remote services read.
#include "app/remote_project_fill.h"

#include "serverlink/server_reply.h"

namespace pellwick::app {

remote::RemoteProject RemoteProjectFromSession(Session& session) {
    const ProjectSettings& settings = session.Settings();
    const ProjectContext& context = session.Context();
    remote::RemoteProject project;
    project.agentUrl = settings.applicationUrl;
    // The agent compares the password in the form the project stores it.
    project.login = {settings.ftpUsername, settings.ftpPassword};
    project.httpMode = session.IsHttpMode();
    project.remoteRootDirectory = settings.remoteRootDirectory;
    project.serverTimeOffsetHours = context.serverTimeOffsetHours;
    project.snapshotFn = context.snapshotFn;
    project.localRootDir = context.localRootDir;
    project.remoteRootDir = context.remoteRootDir;
    project.uploadedFilesFn = context.uploadedFilesFn;
    project.remoteFilesFn = context.remoteFilesFn;
    project.tempFolder = session.ProcessContext().tempFolder;
    project.lastReplyFn = LastReplyFn(session.ProcessContext().dataFolder);
    return project;
}

}  // namespace pellwick::app
