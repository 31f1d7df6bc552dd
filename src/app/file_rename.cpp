// The rename command's question and the rename on either side.
#include "app/file_rename.h"

#include "common/files.h"
#include "common/folders.h"
#include "common/text.h"
#include "remote/remote_file_operations.h"

namespace pellwick::app {

std::optional<std::string> AskNewName(const std::string& oldName, Ui& ui) {
    std::optional<std::string> newName = ui.InputBox("Rename file", "Rename:", oldName);
    if (!newName || newName->empty() || *newName == oldName) {
        return std::nullopt;
    }
    return newName;
}

Status RenameLocalFile(const std::string& localPath, const std::string& newName) {
    const std::string folder = localPath.substr(0, localPath.rfind('/') + 1);
    if (!RenameCreatingFolders(localPath, folder + newName)) {
        return Error{"Could not rename " + localPath};
    }
    return {};
}

Status RenameRemoteFile(AgentClient& client, const remote::RemoteProject& project,
                        const remote::RowFiles& row, const std::string& newName) {
    return remote::RemoteRenameFile(client, project, remote::RowServerPath(project, row), newName);
}

std::string ServerPathBelowRoot(const remote::RemoteProject& project, const std::string& relativePath) {
    return ReplaceAll(JoinPath(project.remoteRootDir, relativePath), "\\", "/");
}

Result<std::string> RenameServerFile(AgentClient& client, const remote::RemoteProject& project,
                                     const std::string& relativePath, const std::string& newName) {
    std::string serverPath = ServerPathBelowRoot(project, relativePath);
    if (const Status renamed = remote::RemoteRenameFile(client, project, serverPath, newName); !renamed) {
        return renamed.error();
    }
    return serverPath;
}

}  // namespace pellwick::app
