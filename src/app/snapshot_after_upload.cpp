// Fetches a fresh snapshot through the agent and stores the lines after "[snapshot]".
#include "app/snapshot_after_upload.h"

#include <algorithm>

#include "common/text.h"
#include "common/text_files.h"
#include "common/ui.h"
#include "serverlink/agent_request.h"
#include "serverlink/http_client.h"
#include "serverlink/server_reply.h"

namespace pellwick::app {
namespace {

constexpr int kAttempts = 5;

}  // namespace

void SnapshotAfterUpload::RequestSnapshot() {
    succeeded_ = false;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        if (Attempt(attempt == kAttempts)) {
            succeeded_ = true;
            return;
        }
        session_.ProcessContext().ui.Notify("retrying snapshot");
    }
}

bool SnapshotAfterUpload::Attempt(bool last) {
    Ui& ui = session_.ProcessContext().ui;
    if (!session_.IsHttpMode()) {
        ui.Information("This function is only available in HTTP mode");
        return false;
    }
    const ProjectSettings& settings = session_.Settings();
    TWinHttpX client;
    try {
        client.SetURL(settings.applicationUrl);
        AddRequestFields(client, SnapshotRequest(session_.Context().remoteRootUrlPath,
                                                 session_.Context().serverTimeOffsetHours,
                                                 {settings.ftpUsername, settings.ftpPassword}));
        client.Post(settings.applicationUrl);
    } catch (const EWinHttpClientException&) {
        return false;
    }
    const std::string text = client.ResponseText();
    if (!last && text.find("script version") == std::string::npos) {
        return false;
    }
    const Status check = CheckServerReply(client.ResultSl(), settings.applicationUrl,
                                          LastReplyFn(session_.ProcessContext().dataFolder));
    if (!check) {
        if (check.error().kind == ErrorKind::Refusal) {
            ui.Information(check.error().text);
        } else {
            ui.Error(check.error().text);
        }
        return false;
    }
    if (text.find("error:") != std::string::npos) {
        ui.Information(text);
        return false;
    }
    std::vector<std::string> lines = client.ResultSl();
    const auto marker = std::find(lines.begin(), lines.end(), "[snapshot]");
    lines.erase(lines.begin(), marker == lines.end() ? lines.end() : marker + 1);
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    return SaveLinesUtf8WithRetry(lines, session_.Context().snapshotFn);
}

}  // namespace pellwick::app
