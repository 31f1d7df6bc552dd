// What the agent reports of the host's limits ("get_server_limits"), read from its reply and put in words.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "serverlink/agent_request.h"

namespace pellwick {

// An agent before this build answers the limits request with "error: unknown mode get_server_limits".
inline constexpr std::string_view kServerLimitsSince = "1.0.0.34";

struct ServerLimits {
    std::int64_t postMaxSize = 0;        // bytes; 0 or below: no limit
    std::int64_t uploadMaxFilesize = 0;  // bytes
    std::int64_t memoryLimit = -1;       // bytes; 0 or below: no limit
    int maxExecutionTime = 0;            // seconds as the host set it; 0: none
    bool timeLimitLifted = false;        // the agent lifts the time limit for its own requests
    std::string phpVersion;
    bool opcacheEnabled = false;
    bool opcacheValidatesTimestamps = false;
    // Where uploads into the asked folder are written first; empty when none can be had or none was asked.
    std::string partsFolder;
    // Bytes free where the parts are written; none when the agent could not tell or no folder was asked.
    std::optional<std::int64_t> freeSpace;
};

// The folder is the one uploads go into (the remote root); both are normalised (NormalizeRemoteFolder).
AgentRequest ServerLimitsRequest(const AgentLogin& login, std::string_view folder,
                                 std::string_view tempFolder);

// The "[server limits]" section of a checked reply; none when the reply has no such section (an older
// agent).
[[nodiscard]] std::optional<ServerLimits> ReadServerLimits(const std::vector<std::string>& lines);
// True for the answer of an agent that does not know the mode.
[[nodiscard]] bool IsUnknownLimitsMode(const std::vector<std::string>& lines);

// A size as php.ini writes it when it is whole ("8M", "512K", "2G"), else in bytes; "no limit" at 0 or below.
std::string PhpSizeText(std::int64_t bytes);
// The limits in lines for the user: each limit, the PHP version, OPcache, the free space.
std::string ServerLimitsText(const ServerLimits& limits);

}  // namespace pellwick
