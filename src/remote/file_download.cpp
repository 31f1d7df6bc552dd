// The chunk loop of a download: requests, the reply's header skip, appending, and the end conditions.
#include "remote/file_download.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "common/files.h"
#include "common/folders.h"
#include "common/number_format.h"
#include "common/text.h"
#include "core/remote_root_check.h"
#include "remote/agent_exchange.h"
#include "remote/safe_paths.h"
#include "serverlink/agent_request.h"
#include "serverlink/http_reply.h"
#include "serverlink/section_reader.h"
#include "serverlink/server_reply.h"

namespace pellwick::remote {
namespace {

// Fetches one server file in successive requests and appends the bytes of each reply to a hidden
// partial file. HTTP_DownloadFile checks the path, clears left-overs and drives the loop;
// DownloadRun carries the state from one request to the next, and its FetchChunk sends, checks,
// appends and measures. The size on disk after each append is the offset of the next request, so
// the partial file itself decides where the download goes on. The destination's name is given only
// after the loop has ended without an error.
constexpr auto kTransportRetryPause = std::chrono::seconds(1);
// Bounds the search for the fifth CR, so a reply without the header lines fails instead of being
// searched to its end.
constexpr std::size_t kHeaderScanLimit = 10000;
// "[script version]", the version, "[file_stats]", the stat and "[file contents]" each end in a CR.
constexpr int kHeaderLines = 5;

std::string FolderOf(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1));
}

// The second "|" field of the stat; -1 when it is not a number.
std::int64_t SizeOfStat(const std::string& stat) {
    const std::vector<std::string> fields = Explode(stat, "|", true);
    std::int64_t size = -1;
    if (fields.size() >= 2) {
        // from_chars leaves size untouched when it finds no number or one too large, so the -1 set
        // above survives.
        const std::string& text = fields[1];
        std::from_chars(text.data(), text.data() + text.size(), size);
    }
    return size;
}

// Where the file's bytes start in the reply: after the fifth CR and the LF that follows it.
std::optional<std::size_t> ContentsStart(const std::string& reply) {
    int crs = 0;
    for (std::size_t i = 0; i < reply.size() && i < kHeaderScanLimit; ++i) {
        if (reply[i] == '\r' && ++crs == kHeaderLines) {
            // When the fifth CR is the last byte, i + 2 is one past the end and substr in
            // FetchChunk would throw. With the CR at index 39 of 40 bytes, 41 is cut to 40 and the
            // contents are empty.
            return std::min(i + 2, reply.size());
        }
    }
    return std::nullopt;
}

// Append mode creates the file even when bytes is empty, so an empty server file still leaves a
// partial file to rename.
Status AppendBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write that fails only then, as on a full disk, is still
    // caught by the test below.
    out.close();
    if (!out) {
        return Error{"error repeatX5: " + std::string(std::strerror(errno)) + " (" + path + ")"};
    }
    return {};
}

// Sends the request, again after a transport failure (not after a stop), up to the attempt limit.
AgentExchange SendWithRetries(AgentClient& client, const RemoteProject& project, const AgentRequest& request,
                              const DownloadEvents& events) {
    AgentExchange exchange;
    for (int attempt = 1; attempt <= kDownloadTransportAttempts; ++attempt) {
        exchange = SendToAgent(client, project.agentUrl, request);
        // The last attempt leaves before the pause, so onRetry runs only when another request
        // really follows.
        if (exchange.Ok() || exchange.stopped || attempt == kDownloadTransportAttempts) {
            break;
        }
        if (events.onRetry) {
            events.onRetry(exchange.status.error().text);
        }
        std::this_thread::sleep_for(kTransportRetryPause);
    }
    return exchange;
}

// Holds references to the caller's objects, so it must not outlive the call. The field order is
// that of the initialiser in HTTP_DownloadFile.
struct DownloadRun {
    AgentClient& client;
    const RemoteProject& project;
    std::string serverPath;
    std::string partFn;
    Ui& ui;
    const DownloadEvents& events;
    DownloadProgress progress;
    std::string firstStat;

    void Report() {
        // Multiplying before dividing keeps the percentage in whole numbers: 262144 of 600000
        // bytes gives 43. A size of -1 or 0 shows 0 and avoids the division.
        ui.SetProgress(DownloadPanelText(progress.downloadedBytes, progress.remoteFileSize),
                       progress.remoteFileSize > 0
                           ? static_cast<int>(100 * progress.downloadedBytes / progress.remoteFileSize)
                           : 0);
        if (events.onProgress) {
            events.onProgress(progress);
        }
    }

    // One chunk; an error ends the download.
    Status FetchChunk() {
        // Nothing is appended before a reply has passed its checks, so a repeated request asks for
        // the same offset and cannot duplicate bytes.
        const AgentExchange sent = SendWithRetries(
            client, project, DownloadRequest(serverPath, project.login, firstStat, progress.downloadedBytes),
            events);
        ++progress.chunk;
        if (!sent.Ok()) {
            return sent.status;
        }
        // Only the part before the file's bytes is decoded and checked: the bytes are no text, and they
        // must not decide the verdict, whatever they hold.
        const std::string& reply = sent.reply.Bytes();
        const std::vector<std::string> head =
            DecodeReplyLines(ReplyHead(reply), sent.reply.Header().ContentType());
        if (Status checked = CheckAgentReply(sent.reply, head, project.agentUrl, project.lastReplyFn);
            !checked) {
            return checked;
        }
        const std::string stat = ReadSectionText(head, "file_stats");
        if (stat.empty()) {
            return Error{"no file stat received"};
        }
        // Only the first reply sets the size and the stat; later requests send that same stat back
        // with their offset.
        if (firstStat.empty()) {
            firstStat = stat;
            progress.remoteFileSize = SizeOfStat(stat);
            // The + 1 counts the last, partly filled chunk: 600000 / 262144 is 2, so the label
            // shows 3.
            progress.chunkTotal = static_cast<int>(progress.remoteFileSize / kDownloadChunkSize + 1);
        }
        const std::optional<std::size_t> start = ContentsStart(reply);
        if (!start) {
            return Error{"totalLoops>10000"};
        }
        const std::string_view bytes = std::string_view(reply).substr(*start);
        if (Status appended = AppendBytes(partFn, bytes); !appended) {
            return appended;
        }
        // Measured on disk rather than summed up, so the next offset matches what the partial file
        // holds.
        const std::int64_t size = FileSizeOrZero(partFn);
        // Without this the same request would go out again and again.
        if (bytes.empty() && size < progress.remoteFileSize) {
            return Error{"The server sent no bytes of " + serverPath + " from byte " + std::to_string(size) +
                         " of " + std::to_string(progress.remoteFileSize) + "; the download stopped."};
        }
        progress.downloadedBytes = size;
        Report();
        return {};
    }
};

}  // namespace

std::string DownloadPanelText(std::int64_t downloadedBytes, std::int64_t remoteFileSize) {
    std::string text = "Downloaded " + FormatSize(downloadedBytes);
    if (remoteFileSize >= 0) {
        text += " of " + FormatSize(remoteFileSize);
    }
    return text;
}

std::string ChunkLabel(int chunk, int chunkTotal) {
    return "Chunk " + FormatThousands(chunk) + " of " + FormatThousands(chunkTotal);
}

// Stays in the destination's folder, so finishing is a rename within one folder: "/tmp/a.zip" is
// written as "/tmp/.a.zip.part".
std::string PartialDownloadName(const std::string& destination) {
    return FolderOf(destination) + "." + BareName(destination) + ".part";
}

DownloadResult HTTP_DownloadFile(AgentClient& client, const RemoteProject& project, std::string_view fn,
                                 const std::string& destinationFn, Ui& ui, const DownloadEvents& events) {
    DownloadResult result;
    // Any other destination is redirected to the temporary folder under its bare name, so callers
    // must take the file from result.destination and not from the path they passed.
    result.destination = destinationFn.find("downloaded_files") == std::string::npos
                             ? JoinPath(project.tempFolder, BareName(destinationFn))
                             : destinationFn;
    DownloadRun run{
        client, project, ReplaceAll(fn, "\\", "/"), PartialDownloadName(result.destination), ui, events,
        {},     {}};
    // Comes before the deletions, so a refused path leaves earlier local files untouched.
    if (Status below = CheckBelowRemoteRoot(run.serverPath, project.remoteRootDir); !below) {
        result.status = std::move(below);
        return result;
    }
    // A fresh download: nothing says that a left-over partial file belongs to the server file of today.
    if (!DeleteIfExists(result.destination) || !DeleteIfExists(run.partFn)) {
        result.status = Error{"Could not delete " + result.destination};
        return result;
    }
    // A folder that could not be created shows up as the write error of the first chunk.
    std::error_code ignored;
    std::filesystem::create_directories(FolderOf(result.destination), ignored);
    run.Report();
    // The initial size of -1 forces the first request. An empty server file then has size 0 and
    // ends the loop after that one request.
    while (run.progress.remoteFileSize < 0 || run.progress.downloadedBytes < run.progress.remoteFileSize) {
        if (Status fetched = run.FetchChunk(); !fetched) {
            result.status = std::move(fetched);
            break;
        }
        // A stat without a numeric size leaves -1 in place, which would keep the loop condition
        // true without end.
        if (run.progress.remoteFileSize < 0) {
            result.status = Error{"no file stat received"};
            break;
        }
    }
    result.requests = run.progress.chunk;
    result.bytes = run.progress.downloadedBytes;
    // A failed rename turns a complete download into an error, and the partial file keeps the
    // bytes.
    if (result.Ok() && !RenameCreatingFolders(run.partFn, result.destination)) {
        result.status = Error{"Could not rename " + run.partFn + " to " + result.destination};
    }
    ui.SetProgress("", -1);
    return result;
}

}  // namespace pellwick::remote
