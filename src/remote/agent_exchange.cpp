// Sending a request to the agent and checking its reply.
#include "remote/agent_exchange.h"

#include <utility>

#include "serverlink/server_reply.h"

namespace pellwick::remote {

AgentExchange SendToAgent(AgentClient& client, std::string_view url, const AgentRequest& request) {
    AgentExchange exchange;
    Result<AgentReply> reply = client.Post(url, request);
    if (!reply) {
        exchange.status = reply.error();
        exchange.stopped = client.Canceled();
        return exchange;
    }
    exchange.reply = std::move(reply).value();
    return exchange;
}

AgentExchange ExchangeWithAgent(AgentClient& client, std::string_view url, const AgentRequest& request,
                                const std::string& lastReplyFn) {
    AgentExchange exchange = SendToAgent(client, url, request);
    if (exchange.Ok()) {
        exchange.status = CheckAgentReply(exchange.reply, exchange.reply.Lines(), url, lastReplyFn);
    }
    return exchange;
}

}  // namespace pellwick::remote
