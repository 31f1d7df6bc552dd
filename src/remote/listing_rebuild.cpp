// The listing request and the remote-files file written from it.
#include "remote/listing_rebuild.h"

#include "common/text_files.h"
#include "remote/agent_exchange.h"
#include "serverlink/agent_request.h"
#include "serverlink/name_lines.h"
#include "serverlink/section_reader.h"
#include "serverlink/server_reply.h"

namespace pellwick::remote {

// Asks the agent for a listing of the remote root, writes its lines to the remote-files file and
// loads the records from that file. The steps run in this order so that a failed exchange, a
// reported error or a failed write returns before the records are touched.
Status RebuildRemoteFilesFromListing(AgentClient& client, const RemoteProject& project,
                                     RemoteFileRecords& records, Ui& ui) {
    if (!project.httpMode) {
        return Error{"This function is only available in HTTP mode"};
    }
    const AgentExchange exchange =
        ExchangeWithAgent(client, project.agentUrl,
                          ListingRequest(project.remoteRootDirectory, project.login), project.lastReplyFn);
    if (!exchange.Ok()) {
        return exchange.status;
    }
    // The native separator is the wire's "/", so the lines are kept as the agent sent them.
    const std::vector<std::string>& lines = exchange.reply.Lines();
    // Tested before the save, so an error reply never replaces the stored listing. File names are
    // left out of the test, since a name may itself contain "error:".
    if (HoldsOutsideFileNames(lines, "error:")) {
        return Error{exchange.reply.Text(), ErrorKind::AgentReport};
    }
    for (const std::string& message : UnlistedNameMessages(lines)) {
        ui.AddErrorMessage(message);
    }
    if (!SaveLinesUtf8(ReadSection(lines, "directory listing"), project.remoteFilesFn)) {
        return Error{"Could not write " + project.remoteFilesFn};
    }
    for (const std::string& notice : records.LoadRemoteFilesStats(project.remoteFilesFn).notices) {
        ui.AddErrorMessage(notice);
    }
    return {};
}

}  // namespace pellwick::remote
