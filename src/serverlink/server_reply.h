// The check every caller runs on an agent reply before reading its sections.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace pellwick {

class AgentReply;

// The file in the data folder that always holds the last reply examined.
inline constexpr std::string_view kLastReplyFileName = "LastReply.html";

// Where the check keeps the last reply: "LastReply.html" in the data folder.
std::string LastReplyFn(std::string_view dataFolder);

// Success when the reply may be used. Saves the lines to lastReplyFn first. The error is the reason, as the
// user is shown it: an AgentReport for a "[custom error]" section and for error or warning text, a
// Failure for a web server's error page and for a missing or too old agent version.
Status CheckServerReply(const std::vector<std::string>& lines, std::string_view url,
                        const std::string& lastReplyFn);

// Run after a passing CheckServerReply: a status of 500 or more fails the reply, "The server answered
// 500 Internal Server Error; the reply may be incomplete - URL:…". PHP answers 500 when a fatal error
// (memory or time exhausted) stops the agent where display_errors is off; what the agent had written by
// then looks like a whole reply.
Status CheckServerStatus(int httpStatus, std::string_view statusText, std::string_view url);

// Both checks of an agent's reply: CheckServerReply on `lines` (the reply's lines, or the head of a
// download), then CheckServerStatus on the reply's status. First, a reply with a success status that is an
// HTML page without the agent's version fails as "The server answered with a web page, not the agent (a
// firewall or the host's protection may have caught the request): <page title>".
Status CheckAgentReply(const AgentReply& reply, const std::vector<std::string>& lines, std::string_view url,
                       const std::string& lastReplyFn);

// For the Messages panel (AddErrorMessage), after a passing check of a listing or snapshot: one text per
// name the agent left out because its listing format cannot carry it.
std::vector<std::string> UnlistedNameMessages(const std::vector<std::string>& lines);

}  // namespace pellwick
