// One request to the agent and the reply check on its answer, with failures given back as texts.
#pragma once

#include <string>
#include <string_view>

#include "common/result.h"
#include "serverlink/agent_request.h"
#include "serverlink/http_client.h"

namespace pellwick::remote {

struct AgentExchange {
    // The client's message or the reply check's reason; success when the reply may be used.
    Status status;
    // The request was ended by a stop (StopRequest or the client's stop flag).
    bool stopped = false;
    bool Ok() const { return status.has_value(); }
};

// Posts the request's fields (the client keeps fields of earlier requests, as the agent ignores them).
[[nodiscard]] AgentExchange SendToAgent(TWinHttpX& client, std::string_view url, const AgentRequest& request);
// SendToAgent followed by the reply check, which keeps the reply in lastReplyFn.
[[nodiscard]] AgentExchange ExchangeWithAgent(TWinHttpX& client, std::string_view url,
                                              const AgentRequest& request, const std::string& lastReplyFn);

}  // namespace pellwick::remote
