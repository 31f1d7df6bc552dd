// Deleting and renaming one server file through the agent.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "remote/remote_project.h"
#include "serverlink/http_client.h"

namespace pellwick::remote {

// path: full server path, "\" or "/" separators. The reply check's reason (or the client's message) on
// failure; empty when the agent did it.
[[nodiscard]] std::optional<std::string> RemoteDeleteFile(TWinHttpX& client, const RemoteProject& project,
                                                          std::string_view path);
// The new bare name goes into the folder of path.
[[nodiscard]] std::optional<std::string> RemoteRenameFile(TWinHttpX& client, const RemoteProject& project,
                                                          std::string_view path, std::string_view newName);

}  // namespace pellwick::remote
