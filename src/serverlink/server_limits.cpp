// Reading the limits section line by line; a line the program does not know is left alone.
#include "serverlink/server_limits.h"

#include <charconv>

#include "common/number_format.h"
#include "common/text.h"
#include "serverlink/section_reader.h"

namespace pellwick {
namespace {

constexpr std::string_view kUnknownLimitsMode = "error: unknown mode get_server_limits";

std::optional<std::int64_t> Number(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

void Take(ServerLimits& limits, std::string_view name, std::string_view value) {
    const std::optional<std::int64_t> number = Number(value);
    if (name == "php_version") {
        limits.phpVersion = std::string(value);
    } else if (name == "parts_folder") {
        limits.partsFolder = std::string(value);
    } else if (!number) {
        return;
    } else if (name == "post_max_size") {
        limits.postMaxSize = *number;
    } else if (name == "upload_max_filesize") {
        limits.uploadMaxFilesize = *number;
    } else if (name == "memory_limit") {
        limits.memoryLimit = *number;
    } else if (name == "max_execution_time") {
        limits.maxExecutionTime = static_cast<int>(*number);
    } else if (name == "time_limit_lifted") {
        limits.timeLimitLifted = *number == 1;
    } else if (name == "opcache_enabled") {
        limits.opcacheEnabled = *number == 1;
    } else if (name == "opcache_validate_timestamps") {
        limits.opcacheValidatesTimestamps = *number == 1;
    } else if (name == "free_space") {
        limits.freeSpace = *number;
    }
}

}  // namespace

AgentRequest ServerLimitsRequest(const AgentLogin& login, std::string_view folder,
                                 std::string_view tempFolder) {
    return {{"mode", "get_server_limits"},
            {"path", NormalizeRemoteFolder(folder)},
            {"path_to_tmp", NormalizeRemoteFolder(tempFolder)},
            {"username", login.username},
            {"password", login.password}};
}

std::optional<ServerLimits> ReadServerLimits(const std::vector<std::string>& lines) {
    const std::vector<std::string> section = ReadSection(lines, "server limits");
    if (section.empty()) {
        return std::nullopt;
    }
    ServerLimits limits;
    for (const std::string& line : section) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos) {
            Take(limits, std::string_view(line).substr(0, equals), Trim(line.substr(equals + 1)));
        }
    }
    return limits;
}

bool IsUnknownLimitsMode(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        if (Trim(line) == kUnknownLimitsMode) {
            return true;
        }
    }
    return false;
}

std::string PhpSizeText(std::int64_t bytes) {
    if (bytes <= 0) {
        return "no limit";
    }
    for (const auto& [unit, size] :
         {std::pair{"G", std::int64_t{1} << 30}, std::pair{"M", std::int64_t{1} << 20},
          std::pair{"K", std::int64_t{1} << 10}}) {
        if (bytes % size == 0) {
            return std::to_string(bytes / size) + unit;
        }
    }
    return FormatThousands(static_cast<double>(bytes)) + " bytes";
}

std::string ServerLimitsText(const ServerLimits& limits) {
    std::string text = "post_max_size: " + PhpSizeText(limits.postMaxSize) +
                       "\r\nupload_max_filesize: " + PhpSizeText(limits.uploadMaxFilesize) +
                       "\r\nmemory_limit: " + PhpSizeText(limits.memoryLimit) + "\r\nmax_execution_time: " +
                       (limits.maxExecutionTime <= 0 ? std::string("no limit")
                                                     : std::to_string(limits.maxExecutionTime) + " s") +
                       (limits.timeLimitLifted ? " (lifted for the agent)" : "") +
                       "\r\nPHP version: " + limits.phpVersion + "\r\nOPcache: " +
                       (!limits.opcacheEnabled              ? "off"
                        : limits.opcacheValidatesTimestamps ? "on, checks file times"
                                                            : "on, does not check file times");
    if (limits.freeSpace) {
        text += "\r\nfree space: " + FormatSize(*limits.freeSpace) +
                (limits.partsFolder.empty() ? std::string() : " in " + limits.partsFolder);
    }
    return text;
}

}  // namespace pellwick
