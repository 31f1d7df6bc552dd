// Renaming the file of a comparison row in its folder, on the local side or on the server, and a server
// file named by its path below the remote root.
#pragma once

#include <optional>
#include <string>

#include "common/result.h"
#include "common/ui.h"
#include "remote/download_commands.h"
#include "remote/remote_project.h"
#include "serverlink/agent_client.h"

namespace pellwick::app {

// The input box "Rename file" / "Rename:" over the old name; nothing when it is cancelled, left empty or
// unchanged.
std::optional<std::string> AskNewName(const std::string& oldName, Ui& ui);

// L keeps its folder and gets newName; the error "Could not rename L".
[[nodiscard]] Status RenameLocalFile(const std::string& localPath, const std::string& newName);
// The agent renames the row's server file in its folder.
[[nodiscard]] Status RenameRemoteFile(AgentClient& client, const remote::RemoteProject& project,
                                      const remote::RowFiles& row, const std::string& newName);

// The server path of a path relative to the remote root, "/" separators.
std::string ServerPathBelowRoot(const remote::RemoteProject& project, const std::string& relativePath);
// The agent renames that server file in its folder; the server path renamed.
[[nodiscard]] Result<std::string> RenameServerFile(AgentClient& client, const remote::RemoteProject& project,
                                                   const std::string& relativePath,
                                                   const std::string& newName);

}  // namespace pellwick::app
