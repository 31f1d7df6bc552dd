// Batches of hash requests with the local files hashed meanwhile, and the download comparison behind them.
#include "remote/content_check.h"

#include <filesystem>
#include <future>
#include <optional>

#include "common/files.h"
#include "common/folders.h"
#include "common/text.h"
#include "core/remote_root_check.h"
#include "platform/file_sha256.h"
#include "remote/file_download.h"
#include "serverlink/agent_request.h"
#include "serverlink/section_reader.h"
#include "serverlink/server_reply.h"

namespace pellwick::remote {
namespace {

// Finds out whether local files and their server copies have the same content. CheckContents first
// has the agent hash the files in batches while a second thread hashes the local ones; if the
// agent does not know hash requests, the remaining pairs are downloaded and compared instead. Both
// ways write into one list of outcomes that has the order and length of the pairs. A pair still
// marked NotChecked has not been reached, and this mark tells the downloads which pairs are left
// to them.
constexpr std::string_view kHashesHeader = "[file hashes]";
constexpr std::string_view kUnknownHashMode = "error: unknown mode get_file_hashes";

// The whole line has to match after trimming; a line that merely contains the text does not count.
bool HasLine(const std::vector<std::string>& lines, std::string_view wanted) {
    for (const std::string& line : lines) {
        if (Trim(line) == wanted) {
            return true;
        }
    }
    return false;
}

// The agent's reply is compared with these names character for character, so the same converted
// form must be used for asking and checking.
std::string WireName(const std::string& relativePath) {
    return ReplaceAll(relativePath, "\\", "/");
}

std::string ServerPathOf(const RemoteProject& project, const std::string& relativePath) {
    return ReplaceAll(project.remoteRootDir + relativePath, "\\", "/");
}

// A name with a line break cannot be asked for (the list is one name a line), nor be on the server's
// listing; such a pair is failed at once.
bool HashableName(const std::string& relativePath) {
    return relativePath.find_first_of("\r\n") == std::string::npos && !relativePath.empty();
}

// The pairs from `first` on that one request takes.
std::vector<std::size_t> NextBatch(const RemoteProject& project, const std::vector<ContentPair>& pairs,
                                   std::size_t first, std::vector<PairOutcome>& outcomes) {
    std::vector<std::size_t> batch;
    std::int64_t bytes = 0;
    for (std::size_t i = first; i < pairs.size() && batch.size() < kHashBatchNames; ++i) {
        if (!HashableName(pairs[i].relativePath)) {
            outcomes[i] = {ContentVerdict::Failed,
                           "The name cannot be sent to the server: " + pairs[i].localPath};
            continue;
        }
        if (Status below =
                CheckBelowRemoteRoot(ServerPathOf(project, pairs[i].relativePath), project.remoteRootDir);
            !below) {
            outcomes[i] = {ContentVerdict::Failed, below.error().text};
            continue;
        }
        if (!batch.empty() && bytes + pairs[i].size > kHashBatchBytes) {
            break;
        }
        batch.push_back(i);
        bytes += pairs[i].size;
    }
    return batch;
}

// The server's answer is judged first, so a file missing there is reported as such even when the
// local file cannot be read either.
PairOutcome Judge(const ContentPair& pair, const std::string& serverResult,
                  const std::optional<std::string>& localHash) {
    if (serverResult == kHashMissing) {
        return {ContentVerdict::ServerMissing, "Not on the server: " + pair.relativePath};
    }
    // Anything but 64 lower-case hex digits is taken as the agent's error text and shown in the
    // message.
    if (serverResult.size() != 64 ||
        serverResult.find_first_not_of("0123456789abcdef") != std::string::npos) {
        return {ContentVerdict::Failed,
                "The server could not hash " + pair.relativePath + ": " + serverResult};
    }
    if (!localHash) {
        return {ContentVerdict::Failed, "Could not read " + pair.localPath};
    }
    // The hashes are compared as text, so the local one has to be in lower-case hex as well.
    return {*localHash == serverResult ? ContentVerdict::Identical : ContentVerdict::Different, {}};
}

// Compares by hashes from pair `first` on; returns where the downloads have to take over (pairs.size()
// when nothing is left for them).
std::size_t CheckByHashes(AgentClient& client, const RemoteProject& project,
                          const std::vector<ContentPair>& pairs, const std::atomic<bool>& cancel,
                          const ContentCheckOptions& options, ContentCheck& check) {
    std::size_t next = 0;
    while (next < pairs.size()) {
        if (cancel.load()) {
            check.canceled = true;
            return pairs.size();
        }
        const std::vector<std::size_t> batch = NextBatch(project, pairs, next, check.outcomes);
        if (batch.empty()) {
            return pairs.size();
        }
        // The local files are read while the server reads its copies.
        std::future<std::vector<std::optional<std::string>>> localHashes =
            std::async(std::launch::async, [&pairs, &batch] {
                std::vector<std::optional<std::string>> hashes;
                hashes.reserve(batch.size());
                for (const std::size_t index : batch) {
                    hashes.push_back(platform::FileSha256Hex(pairs[index].localPath));
                }
                return hashes;
            });
        std::vector<std::string> names;
        names.reserve(batch.size());
        for (const std::size_t index : batch) {
            names.push_back(WireName(pairs[index].relativePath));
        }
        const ServerHashes server = RequestServerHashes(client, project, names);
        const std::vector<std::optional<std::string>> local = localHashes.get();
        if (server.unsupported) {
            return batch.front();
        }
        if (!server.exchange.Ok()) {
            check.status = server.exchange.status;
            check.canceled = server.exchange.stopped;
            return pairs.size();
        }
        for (std::size_t k = 0; k < batch.size(); ++k) {
            check.outcomes[batch[k]] = Judge(pairs[batch[k]], server.results[k], local[k]);
        }
        next = batch.back() + 1;
        if (options.onProgress) {
            options.onProgress(next, pairs.size());
        }
    }
    return pairs.size();
}

void CheckByDownloads(AgentClient& client, const RemoteProject& project,
                      const std::vector<ContentPair>& pairs, std::size_t first,
                      const std::atomic<bool>& cancel, Ui& ui, const ContentCheckOptions& options,
                      ContentCheck& check) {
    std::error_code ignored;
    std::filesystem::create_directories(project.tempFolder, ignored);
    const std::string copy = JoinPath(project.tempFolder, "content_check.servercopy");
    for (std::size_t i = first; i < pairs.size(); ++i) {
        if (cancel.load()) {
            check.canceled = true;
            return;
        }
        if (check.outcomes[i].verdict != ContentVerdict::NotChecked) {
            continue;
        }
        const ContentPair& pair = pairs[i];
        if (!FileExists(pair.localPath)) {
            check.outcomes[i] = {ContentVerdict::Failed, "Could not read " + pair.localPath};
            continue;
        }
        // A copy that could not be deleted is written over by the download, which reports its own failure.
        static_cast<void>(DeleteIfExists(copy));
        const DownloadResult download = HTTP_DownloadFile(
            client, project, ServerPathOf(project, pair.relativePath), copy, ui, options.downloadEvents);
        if (download.Ok()) {
            check.outcomes[i].verdict =
                SameFileContent(pair.localPath, copy) ? ContentVerdict::Identical : ContentVerdict::Different;
        } else {
            check.outcomes[i] = {ContentVerdict::Failed, download.status.error().text};
            // Temporary files: a leftover is written over by the next check and never read as a result.
            static_cast<void>(DeleteIfExists(PartialDownloadName(copy)));
        }
        static_cast<void>(DeleteIfExists(copy));
        if (options.onProgress) {
            options.onProgress(i + 1, pairs.size());
        }
    }
}

}  // namespace

ServerHashes RequestServerHashes(AgentClient& client, const RemoteProject& project,
                                 const std::vector<std::string>& relativeNames) {
    ServerHashes hashes;
    const std::string root = ReplaceAll(project.remoteRootDir, "\\", "/");
    hashes.exchange =
        SendToAgent(client, project.agentUrl, FileHashesRequest(root, relativeNames, project.login));
    if (!hashes.exchange.Ok()) {
        return hashes;
    }
    const std::vector<std::string>& lines = hashes.exchange.reply.Lines();
    hashes.exchange.status =
        CheckAgentReply(hashes.exchange.reply, lines, project.agentUrl, project.lastReplyFn);
    // An older agent says it does not know the mode; the oldest ones answer with their version alone.
    if ((!hashes.exchange.Ok() && HasLine(lines, kUnknownHashMode)) ||
        (hashes.exchange.Ok() && !HasLine(lines, kHashesHeader))) {
        hashes.exchange.status = {};
        hashes.unsupported = true;
        return hashes;
    }
    if (!hashes.exchange.Ok()) {
        return hashes;
    }
    const std::vector<std::string> section = ReadSection(lines, kHashesHeader);
    for (std::size_t i = 0; i < section.size() && i < relativeNames.size(); ++i) {
        const std::size_t bar = section[i].find('|');
        if (bar == std::string::npos || section[i].substr(bar + 1) != relativeNames[i]) {
            break;
        }
        hashes.results.push_back(section[i].substr(0, bar));
    }
    if (hashes.results.size() != relativeNames.size() || section.size() != relativeNames.size()) {
        hashes.results.clear();
        hashes.exchange.status = Error{
            "The server's reply does not list the hashes of the files asked for (" +
            std::to_string(relativeNames.size()) + " asked, " + std::to_string(section.size()) + " listed)"};
    }
    return hashes;
}

ContentCheck CheckContents(AgentClient& client, const RemoteProject& project,
                           const std::vector<ContentPair>& pairs, const std::atomic<bool>& cancel, Ui& ui,
                           const ContentCheckOptions& options) {
    ContentCheck check;
    check.outcomes.resize(pairs.size());
    std::size_t downloadsFrom = 0;
    if (options.useHashes) {
        downloadsFrom = CheckByHashes(client, project, pairs, cancel, options, check);
        if (downloadsFrom >= pairs.size()) {
            return check;
        }
    }
    check.method = ContentMethod::Downloads;
    CheckByDownloads(client, project, pairs, downloadsFrom, cancel, ui, options, check);
    return check;
}

}  // namespace pellwick::remote
