// "file_delete" and "file_rename" requests with their reply checks.
#include "remote/remote_file_operations.h"

#include "common/text.h"
#include "remote/agent_exchange.h"
#include "serverlink/agent_request.h"

namespace pellwick::remote {

// Sends one delete or rename request for a server path and passes on the exchange's status.
// Backslashes become "/" first.
Status RemoteDeleteFile(TWinHttpX& client, const RemoteProject& project, std::string_view path) {
    return ExchangeWithAgent(client, project.agentUrl,
                             DeleteRequest(ReplaceAll(path, "\\", "/"), project.login), project.lastReplyFn)
        .status;
}

// RenameRequest finds the folder by the last "/", so path is converted beforehand: "a\b.txt" with
// "c.txt" asks for "a/b.txt" to become "a/c.txt".
Status RemoteRenameFile(TWinHttpX& client, const RemoteProject& project, std::string_view path,
                        std::string_view newName) {
    return ExchangeWithAgent(client, project.agentUrl,
                             RenameRequest(ReplaceAll(path, "\\", "/"), newName, project.login),
                             project.lastReplyFn)
        .status;
}

}  // namespace pellwick::remote
