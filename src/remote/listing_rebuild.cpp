// The listing request and the remote-files file written from it.
#include "remote/listing_rebuild.h"

#include <algorithm>

#include "common/text_files.h"
#include "remote/agent_exchange.h"
#include "serverlink/agent_request.h"
#include "serverlink/section_reader.h"
#include "serverlink/server_reply.h"

namespace pellwick::remote {

std::optional<std::string> RebuildRemoteFilesFromListing(TWinHttpX& client, const RemoteProject& project,
                                                         RemoteFileRecords& records) {
    if (!project.httpMode) {
        return "This function is only available in HTTP mode";
    }
    const AgentExchange exchange = ExchangeWithAgent(
        client, project.agentUrl, ListingRequest(project.remoteRootDirectory, project.login));
    if (!exchange.Ok()) {
        return exchange.error;
    }
    // The native separator is the wire's "/", so the lines are kept as the agent sent them.
    const std::vector<std::string>& lines = client.ResultSl();
    if (std::any_of(lines.begin(), lines.end(),
                    [](const std::string& line) { return line.find("error:") != std::string::npos; })) {
        return client.ResponseText();
    }
    ReportUnlistedNames(lines);
    if (!SaveLinesUtf8(ReadSection(lines, "directory listing"), project.remoteFilesFn)) {
        return "Could not write " + project.remoteFilesFn;
    }
    static_cast<void>(records.LoadRemoteFilesStats(project.remoteFilesFn));
    return std::nullopt;
}

}  // namespace pellwick::remote
