// Deleting, renaming and asking the details of one server file through the agent.
#pragma once

#include <string>
#include <string_view>

#include "common/result.h"
#include "remote/remote_project.h"
#include "serverlink/agent_client.h"
#include "serverlink/file_stat.h"

namespace pellwick::remote {

// path: full server path, "\" or "/" separators. The error is the reply check's reason or the client's
// message.
Status RemoteDeleteFile(AgentClient& client, const RemoteProject& project, std::string_view path);
// The new bare name goes into the folder of path.
Status RemoteRenameFile(AgentClient& client, const RemoteProject& project, std::string_view path,
                        std::string_view newName);

// The server's current size and time of the file (server clock); the refusal "Not on the server: " and
// the path when the agent has no such file.
[[nodiscard]] Result<TFileStat> RemoteFileStat(AgentClient& client, const RemoteProject& project,
                                               std::string_view path);

}  // namespace pellwick::remote
