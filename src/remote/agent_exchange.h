// One request to the agent and the reply check on its answer, with failures given back as texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "serverlink/agent_request.h"
#include "serverlink/http_client.h"

namespace pellwick::remote {

struct AgentExchange {
    // The client's message or the reply check's reason; empty when the reply may be used.
    std::optional<std::string> error;
    // The request was ended by a stop (StopRequest or the client's stop flag).
    bool stopped = false;
    bool Ok() const { return !error; }
};

// Posts the request's fields (the client keeps fields of earlier requests, as the agent ignores them).
[[nodiscard]] AgentExchange SendToAgent(TWinHttpX& client, std::string_view url, const AgentRequest& request);
// SendToAgent followed by the reply check.
[[nodiscard]] AgentExchange ExchangeWithAgent(TWinHttpX& client, std::string_view url,
                                              const AgentRequest& request);

}  // namespace pellwick::remote
