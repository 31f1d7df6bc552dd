// AgentClient: the program's one way to send a request to the agent and have its reply, or the reason why
// not.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "serverlink/agent_request.h"
#include "serverlink/http_reply.h"
#include "serverlink/http_timeouts.h"
#include "serverlink/request_body.h"

namespace pellwick {

class TWinHttpX;

// Everything a client is set up with; it does not change while the client lives.
struct AgentClientSettings {
    // The program's time-outs at the time the settings are made, unless given.
    HttpTimeouts timeouts = DefaultHttpTimeouts();
    // The caller's cancel flag, set from any thread: while it is set every request ends at once, also one
    // that has not started yet.
    const std::atomic<bool>* cancel = nullptr;
    // On the requesting thread, after each piece of a body too large to go out at once.
    std::function<void(std::int64_t sent, std::int64_t total)> onUploadProgress = {};
};

// A reply as the server sent it, the compression undone. An HTTP status of 300 or more is a reply too: what
// it means is the caller's to say (see CheckAgentReply).
class AgentReply {
  public:
    AgentReply() = default;
    AgentReply(TWinHTTPResponseHeader header, std::string bytes);

    int Status() const { return header_.StatusCode; }
    const std::string& StatusText() const { return header_.StatusText; }
    const TWinHTTPResponseHeader& Header() const { return header_; }
    const std::string& Bytes() const { return bytes_; }
    // The body as text lines (DecodeReplyLines), decoded on first use: a download chunk is read as bytes
    // only.
    const std::vector<std::string>& Lines() const;
    // The lines joined by CR LF.
    std::string Text() const;

  private:
    TWinHTTPResponseHeader header_;
    std::string bytes_;
    mutable std::optional<std::vector<std::string>> lines_;
};

// One request at a time, from one thread. Only the transport's state outlives a request: the connection,
// kept alive for the next request to the same host, and the cookies the server set; no field of a request
// goes out with the next. The error of a failed request is the text the user is shown ("<reason> -
// URL:<url>"); nothing is thrown.
class AgentClient {
  public:
    explicit AgentClient(AgentClientSettings settings = {});
    ~AgentClient();
    AgentClient(const AgentClient&) = delete;
    AgentClient& operator=(const AgentClient&) = delete;

    // The request's fields as a multipart form. A POST never follows a redirect, which would re-post the
    // login elsewhere: it fails as "the server redirects to <Location>" so that the user can correct the URL.
    [[nodiscard]] Result<AgentReply> Post(std::string_view url, const AgentRequest& request);
    // A multipart body made by the caller (see request_body.h), which stays alive during the call.
    [[nodiscard]] Result<AgentReply> PostBody(std::string_view url, const RequestBody& body);

    // As Post, but the reply's text goes to the sink as it arrives, the compression undone, so a reply far
    // larger than the memory can be stored; the reply given back holds no bytes. The sink must not throw.
    [[nodiscard]] Result<AgentReply> PostToSink(std::string_view url, const AgentRequest& request,
                                                const std::function<void(std::string_view text)>& sink);

    // The cancel flag is set: a request that failed now failed as "The operation has been canceled".
    bool Canceled() const;

  private:
    template <typename Send>
    Result<AgentReply> Run(Send send);

    AgentClientSettings settings_;
    std::unique_ptr<TWinHttpX> http_;
};

}  // namespace pellwick
