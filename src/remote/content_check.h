// Whether local files hold the same bytes as their server copies: by the agent's SHA-256 of many files per
// request, or by downloading each copy where the agent does not know that request.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/result.h"
#include "common/ui.h"
#include "remote/agent_exchange.h"
#include "remote/file_download.h"
#include "remote/remote_project.h"
#include "serverlink/agent_client.h"

namespace pellwick::remote {

// One hash request carries at most this many names, and at most this many bytes of server files (a larger
// file goes alone), so that each request ends in seconds and a cancel is seen between requests.
inline constexpr std::size_t kHashBatchNames = 500;
inline constexpr std::int64_t kHashBatchBytes = std::int64_t{64} * 1024 * 1024;

// The agent's word for a name it has no hash of, or its hash (64 lower-case hex digits).
inline constexpr std::string_view kHashMissing = "missing";
inline constexpr std::string_view kHashRefused = "refused";
inline constexpr std::string_view kHashUnreadable = "unreadable";

struct ServerHashes {
    AgentExchange exchange;
    // The agent does not know the request (an agent before 1.0.0.28): not an error, the caller downloads.
    bool unsupported = false;
    // One per requested name, in order: a hash or one of the words above.
    std::vector<std::string> results;
};

// relativeNames: "/" separators, below the project's remote root; at most kMaxHashNames.
[[nodiscard]] ServerHashes RequestServerHashes(AgentClient& client, const RemoteProject& project,
                                               const std::vector<std::string>& relativeNames);

struct ContentPair {
    std::string localPath;     // the full local path
    std::string relativePath;  // relative to the local and remote roots, native separators
    std::int64_t size = 0;     // the size both files are expected to have
};

enum class ContentVerdict { NotChecked, Identical, Different, ServerMissing, Failed };

struct PairOutcome {
    ContentVerdict verdict = ContentVerdict::NotChecked;
    // Why the pair could not be compared (ServerMissing, Failed).
    std::string reason;
};

enum class ContentMethod { Hashes, Downloads };

struct ContentCheck {
    // One per pair, in order; NotChecked after a cancel or a failure that stopped the run.
    std::vector<PairOutcome> outcomes;
    ContentMethod method = ContentMethod::Hashes;
    bool canceled = false;
    // A failure that stopped the run (transport, the agent's error); the pairs compared before it stand.
    Status status;
};

struct ContentCheckOptions {
    // False: download every server copy even where the agent could hash it.
    bool useHashes = true;
    // After every request: pairs compared so far, of all.
    std::function<void(std::size_t done, std::size_t total)> onProgress;
    // The progress of each download, where the copies are downloaded.
    DownloadEvents downloadEvents;
};

// Downloaded copies go to the project's temporary folder and are deleted after the comparison. The cancel
// flag is tested between requests.
[[nodiscard]] ContentCheck CheckContents(AgentClient& client, const RemoteProject& project,
                                         const std::vector<ContentPair>& pairs,
                                         const std::atomic<bool>& cancel, Ui& ui,
                                         const ContentCheckOptions& options = {});

}  // namespace pellwick::remote
