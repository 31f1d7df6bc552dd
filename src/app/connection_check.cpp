// One agent request per check, its reply checked, the section the check is about read out.
#include "app/connection_check.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "app/plain_http_warning.h"
#include "common/number_format.h"
#include "common/text.h"
#include "serverlink/agent_client.h"
#include "serverlink/section_reader.h"
#include "serverlink/server_reply.h"
#include "upload/chunk_fit.h"
#include "upload/upload_settings.h"

namespace pellwick::app {
namespace {

// Each check sends one request through Ask and reads one named section out of the reply lines. Ask
// turns the client's exception or a rejected reply into an Error, so the public functions only
// pass that error on and deal with the section's text. VerifyUrl and DetectTimeOffset treat an
// empty section as an error, while the others hand back the text as they find it. DetectTimeOffset
// also compares the server's time with the local clock and rounds the difference to an offset in
// hours.
constexpr std::string_view kLocationVerified = "location verified:";

// The checked reply lines of one request.
Result<std::vector<std::string>> Ask(AgentClient& client, const Context& context,
                                     const ConnectionTarget& target, const AgentRequest& request) {
    const Result<AgentReply> reply = client.Post(target.url, request);
    if (!reply) {
        return Error{reply.error().text, ErrorKind::Refusal};
    }
    const std::vector<std::string>& lines = reply->Lines();
    const Status checked = CheckAgentReply(*reply, lines, target.url, LastReplyFn(context.dataFolder));
    if (!checked) {
        return checked.error();
    }
    return lines;
}

}  // namespace

Result<std::string> VerifyUrl(AgentClient& client, const Context& context, const ConnectionTarget& target) {
    const auto lines = Ask(client, context, target, VersionRequest(target.login));
    if (!lines) {
        return lines.error();
    }
    const std::string version = ReadSectionText(*lines, "script version");
    if (version.empty()) {
        return Error{"Location found, but script did not return a valid response.", ErrorKind::Failure};
    }
    std::string found = "Location is OK: " + target.url + "\r\n\r\nScript version: " + version;
    if (const std::optional<std::string> warning = PlainHttpWarning(target.url)) {
        found += "\r\n\r\n" + *warning;
    }
    return found;
}

Result<PathVerification> VerifyRemoteRoot(AgentClient& client, const Context& context,
                                          const ConnectionTarget& target) {
    const auto lines = Ask(client, context, target,
                           VerifyRemoteRootRequest(target.login, target.remoteRoot, target.tempFolder));
    if (!lines) {
        return lines.error();
    }
    PathVerification verification;
    verification.message = ReadSectionText(*lines, "message");
    verification.partsFolder = ReadSectionText(*lines, "parts folder");
    verification.siteRoot = ReadSectionText(*lines, "site root");
    const std::size_t marker = verification.message.find(kLocationVerified);
    if (marker != std::string::npos && Trim(target.remoteRoot).empty()) {
        verification.detectedRemoteRoot =
            Trim(verification.message.substr(marker + kLocationVerified.size()));
    }
    return verification;
}

Result<std::optional<ServerLimits>> VerifyServerLimits(AgentClient& client, const Context& context,
                                                       const ConnectionTarget& target) {
    const Result<AgentReply> reply =
        client.Post(target.url, ServerLimitsRequest(target.login, target.remoteRoot, target.tempFolder));
    if (!reply) {
        return Error{reply.error().text, ErrorKind::Refusal};
    }
    const std::vector<std::string>& lines = reply->Lines();
    if (IsUnknownLimitsMode(lines)) {
        return std::optional<ServerLimits>();
    }
    const Status checked = CheckAgentReply(*reply, lines, target.url, LastReplyFn(context.dataFolder));
    if (!checked) {
        return checked.error();
    }
    return ReadServerLimits(lines);
}

std::string ServerLimitsFinding(const std::optional<ServerLimits>& limits, std::int64_t projectChunkSize) {
    const std::int64_t chunk = !limits ? (projectChunkSize > 0 ? projectChunkSize : upload::kDefaultChunkSize)
                                       : upload::FittedChunkSize(*limits, projectChunkSize);
    const std::string chunks =
        "Uploads go in chunks of " + FormatThousands(static_cast<double>(chunk)) + " bytes";
    if (!limits) {
        return "The agent reports no limits (it is older than " + std::string(kServerLimitsSince) + ")\r\n" +
               chunks;
    }
    return ServerLimitsText(*limits) + "\r\n" + chunks;
}

std::string RemoteRootFinding(const PathVerification& verification) {
    std::string finding = verification.message;
    if (!verification.partsFolder.empty()) {
        finding += "\r\n\r\nParts folder: " + verification.partsFolder;
    }
    if (!verification.siteRoot.empty()) {
        finding += "\r\n\r\nSite root: " + verification.siteRoot;
    }
    return finding;
}

Result<std::string> VerifyTempFolder(AgentClient& client, const Context& context,
                                     const ConnectionTarget& target) {
    const auto lines = Ask(client, context, target, VerifyPathRequest(target.login, target.tempFolder));
    if (!lines) {
        return lines.error();
    }
    return ReadSectionText(*lines, "message");
}

Result<std::string> DetectScriptLocation(AgentClient& client, const Context& context,
                                         const ConnectionTarget& target) {
    const auto lines = Ask(client, context, target, ScriptRootPathRequest(target.login));
    if (!lines) {
        return lines.error();
    }
    return ReadSectionText(*lines, "script_rootpath");
}

Result<double> DetectTimeOffset(AgentClient& client, const Context& context, const ConnectionTarget& target,
                                DateTime (*clock)()) {
    const auto lines = Ask(client, context, target, ServerTimeRequest(target.login, target.tempFolder));
    if (!lines) {
        return lines.error();
    }
    const std::string serverTimeText = Trim(ReadSectionText(*lines, "server time"));
    context.ui.LogLine(serverTimeText);
    if (serverTimeText.empty()) {
        return Error{"Could not read server time", ErrorKind::Refusal};
    }
    const std::optional<DateTime> serverTime = ParseDateTime(serverTimeText);
    if (!serverTime) {
        return Error{"Could not convert server time: " + serverTimeText, ErrorKind::Refusal};
    }
    return TimeOffsetFromDifference(*serverTime - clock());
}

double TimeOffsetFromDifference(double differenceDays) {
    // std::nearbyint rounds halves to the even neighbour in the default rounding mode.
    const auto hundredths = static_cast<std::int64_t>(std::nearbyint(differenceDays * 24 * 100));
    // Whole hours and the hundredths taken from the integer, so 1.15 h counts as 15 hundredths as 2.15 h
    // does (through a float, 1.15 would come out as 14).
    const std::int64_t wholeHours = hundredths / 100;
    // The remainder has the sign of the dividend, so the range test needs the absolute value: -550
    // % 100 is -50 and counts as 50.
    const std::int64_t fraction = std::llabs(hundredths % 100);
    const double half = fraction >= 15 && fraction < 75 ? 0.5 : 0.0;
    const auto whole = static_cast<double>(wholeHours);
    // The sign comes from the hundredths because the whole hours lose it below one hour: -0.5 h is
    // -50 hundredths, whole is 0, and 0 - 0.5 gives -0.5. Zero takes the second branch with half
    // at 0.
    return hundredths > 0 ? whole + half : whole - half;
}

}  // namespace pellwick::app
