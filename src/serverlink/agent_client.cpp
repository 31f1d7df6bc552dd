// The agent client on the HTTP transport: the request's fields set afresh, failures turned into texts.
#include "serverlink/agent_client.h"

#include <exception>
#include <utility>

#include "common/text_files.h"
#include "serverlink/http_client.h"

namespace pellwick {

AgentReply::AgentReply(TWinHTTPResponseHeader header, std::string bytes)
    : header_(std::move(header)), bytes_(std::move(bytes)) {}

const std::vector<std::string>& AgentReply::Lines() const {
    if (!lines_) {
        lines_ = DecodeReplyLines(bytes_, header_.ContentType());
    }
    return *lines_;
}

std::string AgentReply::Text() const {
    return JoinLines(Lines());
}

AgentClient::AgentClient(AgentClientSettings settings)
    : settings_(std::move(settings)), http_(std::make_unique<TWinHttpX>()) {
    http_->ConnectTimeout = settings_.timeouts.connectMs;
    http_->StallTimeout = settings_.timeouts.stallMs;
    http_->StopFlag = settings_.cancel;
    if (settings_.onUploadProgress) {
        http_->OnUploadProgress = [this](TWinHttpX&, std::int64_t sent, std::int64_t total) {
            settings_.onUploadProgress(sent, total);
        };
    }
}

AgentClient::~AgentClient() = default;

Result<AgentReply> AgentClient::Post(std::string_view url, const AgentRequest& request) {
    return Run([&] {
        http_->ClearPostVariables();
        AddRequestFields(*http_, request);
        http_->SetURL(url);
        http_->Execute();
    });
}

Result<AgentReply> AgentClient::PostToSink(std::string_view url, const AgentRequest& request,
                                           const std::function<void(std::string_view)>& sink) {
    http_->OnReplyText = sink;
    Result<AgentReply> reply = Post(url, request);
    http_->OnReplyText = nullptr;
    if (!reply) {
        return reply;
    }
    sink(reply->Bytes());
    return AgentReply(reply->Header(), std::string());
}

Result<AgentReply> AgentClient::PostBody(std::string_view url, const RequestBody& body) {
    return Run([&] { http_->PostMultipartBody(url, body); });
}

bool AgentClient::Canceled() const {
    return settings_.cancel != nullptr && settings_.cancel->load();
}

template <typename Send>
Result<AgentReply> AgentClient::Run(Send send) {
    try {
        send();
        return AgentReply(http_->aResponseContentHeader(), http_->TakeResultMs());
    } catch (const std::exception& e) {
        // The transport's failures, and a progress callback's; none goes further than this.
        return Error{e.what()};
    }
}

}  // namespace pellwick
