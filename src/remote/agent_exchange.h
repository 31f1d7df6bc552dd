// One request to the agent and the reply check on its answer, with failures given back as texts.
#pragma once

#include <string>
#include <string_view>

#include "common/result.h"
#include "serverlink/agent_client.h"
#include "serverlink/agent_request.h"

namespace pellwick::remote {

struct AgentExchange {
    // The client's message or the reply check's reason; success when the reply may be used.
    Status status;
    // The request was ended by the client's cancel flag.
    bool stopped = false;
    // What the server answered; empty when the request got no answer.
    AgentReply reply;
    bool Ok() const { return status.has_value(); }
};

[[nodiscard]] AgentExchange SendToAgent(AgentClient& client, std::string_view url,
                                        const AgentRequest& request);
// SendToAgent followed by the reply check, which keeps the reply in lastReplyFn.
[[nodiscard]] AgentExchange ExchangeWithAgent(AgentClient& client, std::string_view url,
                                              const AgentRequest& request, const std::string& lastReplyFn);

}  // namespace pellwick::remote
