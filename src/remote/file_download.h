// HTTP_DownloadFile: one server file fetched in 262144-byte chunks, each resumed from the local size.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "common/ui.h"
#include "remote/remote_project.h"
#include "serverlink/agent_client.h"

namespace pellwick::remote {

// A request that fails in transport is sent again this often in all, from the local size, with the stat of
// the first reply, so that a server that went away for a moment does not lose what was fetched.
inline constexpr int kDownloadTransportAttempts = 3;

struct DownloadProgress {
    std::int64_t downloadedBytes = 0;
    std::int64_t remoteFileSize = -1;  // -1 until the first reply gives it
    int chunk = 0;                     // requests so far
    int chunkTotal = 0;                // 0 until the first reply
};

struct DownloadEvents {
    // After every chunk (and once at the start), for the chunk label and the wizard's mirror of the panel.
    std::function<void(const DownloadProgress&)> onProgress;
    // A request failed in transport and is about to be sent again.
    std::function<void(const std::string& error)> onRetry;
};

struct DownloadResult {
    Status status;
    std::string destination;  // where the file went (the temporary folder unless under "downloaded_files")
    std::int64_t bytes = 0;
    int requests = 0;
    bool Ok() const { return status.has_value(); }
};

// The panel text: "Downloaded 256.00KB of 585.94KB" ("of ..." only once the size is known).
std::string DownloadPanelText(std::int64_t downloadedBytes, std::int64_t remoteFileSize);
// "Chunk 1 of 3", thousands separated.
std::string ChunkLabel(int chunk, int chunkTotal);
// The hidden name a download is written under until it is complete.
std::string PartialDownloadName(const std::string& destination);

// fn: the server path ("\" or "/" separators). The file is written under PartialDownloadName and takes the
// destination's name only when complete, so a download that fails never looks complete; the partial file
// stays. Progress goes to the Ui (its text, then an empty text at every end).
[[nodiscard]] DownloadResult HTTP_DownloadFile(AgentClient& client, const RemoteProject& project,
                                               std::string_view fn, const std::string& destinationFn, Ui& ui,
                                               const DownloadEvents& events = {});

}  // namespace pellwick::remote
