// Asking the agent to drop an unfinished upload's part, and reading its answer.
#include "upload/part_drop.h"

#include <string_view>
#include <vector>

#include "common/text.h"
#include "serverlink/agent_client.h"
#include "serverlink/section_reader.h"
#include "serverlink/server_reply.h"

namespace pellwick::upload {
namespace {

// Sends one drop request and turns whatever comes back into one log line. The cases are tried in
// order: no reply, an agent that names the mode as unknown, a reply that fails the general check,
// a reply without the section header, and last the text of the section itself. Each earlier case
// returns, so one call never logs twice.
constexpr std::string_view kDroppedPartHeader = "[dropped part]";
constexpr std::string_view kUnknownDropMode = "error: unknown mode file_drop_part";

bool HasLine(const std::vector<std::string>& lines, std::string_view wanted) {
    for (const std::string& line : lines) {
        // The trimmed line must equal the wanted text in full, so a longer line that merely
        // contains it does not count.
        if (Trim(line) == wanted) {
            return true;
        }
    }
    return false;
}

}  // namespace

void DropUnfinishedPart(const std::string& url, const UploadRequestFields& fields,
                        const std::string& localPath, const std::string& lastReplyFn,
                        UploadReporter& reporter) {
    AgentClient client(AgentClientSettings{.timeouts = {kDropPartConnectTimeoutMs, kDropPartStallTimeoutMs}});
    const Result<AgentReply> reply = client.Post(url, DropPartRequest(fields));
    if (!reply) {
        reporter.AddMessage("*** error: the part file of " + localPath +
                            " was not removed from the server: " + reply.error().text);
        return;
    }
    const std::vector<std::string>& lines = reply->Lines();
    const std::string tooOld = "the agent is older than 1.0.0.31 and keeps the part file of " + localPath +
                               " until that file is uploaded again";
    // Tested before the general check, so an agent that does not know the mode gets the plain
    // notice and not an error line.
    if (HasLine(lines, kUnknownDropMode)) {
        reporter.AddMessage(tooOld);
        return;
    }
    const Status check = CheckAgentReply(*reply, lines, url, lastReplyFn);
    if (!check) {
        reporter.AddMessage("*** error: the part file of " + localPath +
                            " was not removed from the server: " + check.error().text);
        return;
    }
    // The oldest agents answer a mode they do not know with their version alone.
    if (!HasLine(lines, kDroppedPartHeader)) {
        reporter.AddMessage(tooOld);
        return;
    }
    // With the header known to be there, an empty section means the agent found nothing to remove,
    // which is logged as an outcome of its own.
    const std::string removed = ReadSectionText(lines, "dropped part");
    reporter.AddMessage(removed.empty() ? "no part file of " + localPath + " on the server"
                                        : "removed the part file of " + localPath + " from the server");
}

}  // namespace pellwick::upload
