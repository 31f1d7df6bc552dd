// Deleting the file of a comparison row, on the local side or on the server, after the user's Yes.
#pragma once

#include <string>

#include "app/file_command_result.h"
#include "common/ui.h"
#include "remote/download_commands.h"
#include "remote/remote_project.h"
#include "serverlink/agent_client.h"

namespace pellwick::app {

// Asks "Are you sure you want to delete "L"?", then deletes L; the error "Could not delete L".
[[nodiscard]] FileCommandResult DeleteLocalFile(const std::string& localPath, Ui& ui);

// Asks "Are you sure you want to delete the REMOTE file "R"?" (R: the row's server path), then has the agent
// delete R. The question may come from the thread the request runs on.
[[nodiscard]] FileCommandResult DeleteRemoteFile(AgentClient& client, const remote::RemoteProject& project,
                                                 const remote::RowFiles& row, Ui& ui);

}  // namespace pellwick::app
