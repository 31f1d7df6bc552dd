// Sending a request to the agent and checking its reply.
#include "remote/agent_exchange.h"

#include "serverlink/server_reply.h"

namespace pellwick::remote {

// Sends one request and turns the client's exceptions into a status, so that callers test Ok
// instead of catching. ExchangeWithAgent adds the reply check; SendToAgent alone suits callers
// that inspect the reply themselves.
AgentExchange SendToAgent(TWinHttpX& client, std::string_view url, const AgentRequest& request) {
    AgentExchange exchange;
    try {
        AddRequestFields(client, request);
        client.SetURL(url);
        client.Execute();
    } catch (const EWinHttpClientException& e) {
        exchange.status = Error{e.what()};
        exchange.stopped = e.Stopped();
    }
    return exchange;
}

AgentExchange ExchangeWithAgent(TWinHttpX& client, std::string_view url, const AgentRequest& request,
                                const std::string& lastReplyFn) {
    AgentExchange exchange = SendToAgent(client, url, request);
    // After a failed send there is no answer to this request to check, and the client's message
    // must survive.
    if (exchange.Ok()) {
        exchange.status = CheckAgentReply(client, client.ResultSl(), url, lastReplyFn);
    }
    return exchange;
}

}  // namespace pellwick::remote
