// The settings dialog's verify and auto-detect operations: one agent request each, the outcome as a value.
#pragma once

#include <optional>
#include <string>

#include "common/context.h"
#include "common/date_time.h"
#include "common/result.h"
#include "serverlink/agent_request.h"
#include "serverlink/server_limits.h"

namespace pellwick {
class AgentClient;
}

namespace pellwick::app {

// What the checks need of the project: the agent's address, the login it expects, and the folders.
struct ConnectionTarget {
    std::string url;
    AgentLogin login;
    std::string remoteRoot;
    std::string tempFolder;
};

// A transport failure is a Refusal with the client's message (information box); a failed reply check is the
// check's error. The reply is kept in the context's data folder ("LastReply.html").

// "Location is OK: " + URL + CR LF CR LF + "Script version: " + version, then CR LF CR LF and the plain-HTTP
// warning when the URL calls for it.
[[nodiscard]] Result<std::string> VerifyUrl(AgentClient& client, const Context& context,
                                            const ConnectionTarget& target);

struct PathVerification {
    // The agent's "message" section, shown to the user.
    std::string message;
    // The folder after "location verified:" when the remote root was empty: the box is filled with it.
    std::optional<std::string> detectedRemoteRoot;
    // Where uploads write their parts first, and why there; empty from an agent before 1.0.0.33.
    std::string partsFolder;
    // The root no request may leave, as the agent's settings name it; empty when they name none (and from an
    // agent before 1.0.0.38).
    std::string siteRoot;
};
[[nodiscard]] Result<PathVerification> VerifyRemoteRoot(AgentClient& client, const Context& context,
                                                        const ConnectionTarget& target);
// The host's limits, with the free space where uploads into the remote root are written; none from an agent
// before 1.0.0.34, which does not know the request.
[[nodiscard]] Result<std::optional<ServerLimits>> VerifyServerLimits(AgentClient& client,
                                                                     const Context& context,
                                                                     const ConnectionTarget& target);
// What the user is shown of them: the limits, and the chunk size uploads of a project that sets
// projectChunkSize (0: none) get.
[[nodiscard]] std::string ServerLimitsFinding(const std::optional<ServerLimits>& limits,
                                              std::int64_t projectChunkSize);
// The remote root's message, and the parts folder and the site root under it when the agent names them.
[[nodiscard]] std::string RemoteRootFinding(const PathVerification& verification);
// The agent's "message" section about the temp folder.
[[nodiscard]] Result<std::string> VerifyTempFolder(AgentClient& client, const Context& context,
                                                   const ConnectionTarget& target);
// The agent's own folder ("script_rootpath").
[[nodiscard]] Result<std::string> DetectScriptLocation(AgentClient& client, const Context& context,
                                                       const ConnectionTarget& target);
// Hours the server's clock is ahead of this one, rounded by TimeOffsetFromDifference; the clock is read when
// the reply has arrived. The server time is written to the context's log (Ui::LogLine).
[[nodiscard]] Result<double> DetectTimeOffset(AgentClient& client, const Context& context,
                                              const ConnectionTarget& target, DateTime (*clock)() = Now);

// The offset box's value for a clock difference in days: hundredths of hours rounded half to even, then
// whole hours plus half an hour when the hundredths are 15 to 74, signed as the difference.
double TimeOffsetFromDifference(double differenceDays);

}  // namespace pellwick::app
