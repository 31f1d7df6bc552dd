// The delete command's question and the delete on either side.
#include "app/file_delete.h"

#include "common/files.h"
#include "remote/remote_file_operations.h"

namespace pellwick::app {
namespace {

bool Confirmed(Ui& ui, const std::string& what) {
    return ui.AskYesNoCancel("Are you sure you want to delete " + what + "?") == Answer::Yes;
}

std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

}  // namespace

FileCommandResult DeleteLocalFile(const std::string& localPath, Ui& ui) {
    if (!Confirmed(ui, Quoted(localPath))) {
        return {true, {}};
    }
    if (!DeleteIfExists(localPath)) {
        return {false, Error{"Could not delete " + localPath}};
    }
    return {};
}

FileCommandResult DeleteRemoteFile(AgentClient& client, const remote::RemoteProject& project,
                                   const remote::RowFiles& row, Ui& ui) {
    const std::string serverPath = remote::RowServerPath(project, row);
    if (!Confirmed(ui, "the REMOTE file " + Quoted(serverPath))) {
        return {true, {}};
    }
    return {false, remote::RemoteDeleteFile(client, project, serverPath)};
}

}  // namespace pellwick::app
