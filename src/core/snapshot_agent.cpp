// Writing and reading the record of a snapshot's agent.
#include "core/snapshot_agent.h"

#include <algorithm>
#include <vector>

#include "common/agent_build.h"
#include "common/text.h"
#include "common/text_files.h"

namespace pellwick {
namespace {

// Keeps a small text record beside a snapshot: the agent's version, then, after this header line,
// the folders it could not read. Each of the two readers loads the file anew and has its own
// answer when that fails.
constexpr std::string_view kUnreadableFolders = "[unreadable folders]";

}  // namespace

std::string SnapshotAgentFn(std::string_view snapshotFn) {
    return std::string(snapshotFn) + ".agent";
}

bool WriteSnapshotAgent(const std::string& snapshotFn, std::string_view agentVersion,
                        const std::vector<std::string>& unreadableFolders) {
    // The version takes the first line even when it is empty, because SnapshotAgentListing looks
    // at that line alone.
    std::vector<std::string> lines{std::string(agentVersion)};
    if (!unreadableFolders.empty()) {
        lines.emplace_back(kUnreadableFolders);
        lines.insert(lines.end(), unreadableFolders.begin(), unreadableFolders.end());
    }
    return SaveLinesUtf8(lines, SnapshotAgentFn(snapshotFn)).has_value();
}

AgentListing SnapshotAgentListing(const std::string& snapshotFn) {
    std::vector<std::string> lines;
    if (!LoadLinesWithRetry(lines, SnapshotAgentFn(snapshotFn)) || lines.empty()) {
        return AgentListing::WithoutDotNames;
    }
    return ListingOfAgentBuild(ScriptBuildNumber(Trim(lines.front())));
}

std::vector<std::string> SnapshotUnreadFolders(const std::string& snapshotFn) {
    std::vector<std::string> lines;
    if (!LoadLinesWithRetry(lines, SnapshotAgentFn(snapshotFn))) {
        return {};
    }
    // Only a line equal to the header in full is found; without one the loop starts at the end and
    // the list stays empty, since header + 1 would step past the end.
    const auto header = std::find(lines.begin(), lines.end(), kUnreadableFolders);
    std::vector<std::string> folders;
    for (auto line = header == lines.end() ? header : header + 1; line != lines.end(); ++line) {
        if (!line->empty()) {
            folders.push_back(*line);
        }
    }
    return folders;
}

}  // namespace pellwick
