// "file_delete", "file_rename" and "get_file_stat" requests with their reply checks.
#include "remote/remote_file_operations.h"

#include "common/text.h"
#include "core/remote_root_check.h"
#include "remote/agent_exchange.h"
#include "serverlink/agent_request.h"
#include "serverlink/section_reader.h"

namespace pellwick::remote {

// Carries out single-file commands on the server: delete, rename and asking for the details. Each
// function turns the path into its "/" form and checks it against the remote root before the
// exchange, so a refused path sends no request. The exchange's status is the result of a delete or
// rename, while the stat query also has to parse the reply.
Status RemoteDeleteFile(AgentClient& client, const RemoteProject& project, std::string_view path) {
    const std::string serverPath = ReplaceAll(path, "\\", "/");
    if (Status below = CheckBelowRemoteRoot(serverPath, project.remoteRootDir); !below) {
        return below;
    }
    return ExchangeWithAgent(client, project.agentUrl, DeleteRequest(serverPath, project.login),
                             project.lastReplyFn)
        .status;
}

Status RemoteRenameFile(AgentClient& client, const RemoteProject& project, std::string_view path,
                        std::string_view newName) {
    // The request is built first and its fields are checked afterwards, so the check sees the very
    // values that are sent, including the new name as RenameRequest has placed it.
    const AgentRequest request = RenameRequest(ReplaceAll(path, "\\", "/"), newName, project.login);
    // Both the file and its new name: a new name such as "../x" would move it out of the site.
    for (const FormField& field : request) {
        if (field.name == "filename" || field.name == "new_filename") {
            if (Status below = CheckBelowRemoteRoot(field.value, project.remoteRootDir); !below) {
                return below;
            }
        }
    }
    return ExchangeWithAgent(client, project.agentUrl, request, project.lastReplyFn).status;
}

Result<TFileStat> RemoteFileStat(AgentClient& client, const RemoteProject& project, std::string_view path) {
    const std::string wirePath = ReplaceAll(path, "\\", "/");
    if (Status below = CheckBelowRemoteRoot(wirePath, project.remoteRootDir); !below) {
        return below.error();
    }
    const AgentExchange exchange = ExchangeWithAgent(
        client, project.agentUrl, FileStatRequest(wirePath, project.login), project.lastReplyFn);
    if (!exchange.Ok()) {
        return exchange.status.error();
    }
    // The exchange can succeed and still bring no usable details; that case becomes a refusal,
    // which callers can tell from a failed exchange by its kind.
    std::optional<TFileStat> stat = ParseFileStat(ReadSectionText(exchange.reply.Lines(), "file details"));
    if (!stat) {
        return Error{"Not on the server: " + wirePath, ErrorKind::Refusal};
    }
    return *std::move(stat);
}

}  // namespace pellwick::remote
