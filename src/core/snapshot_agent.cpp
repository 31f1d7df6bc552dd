// Writing and reading the record of a snapshot's agent.
#include "core/snapshot_agent.h"

#include <vector>

#include "common/agent_build.h"
#include "common/text.h"
#include "common/text_files.h"

namespace pellwick {

std::string SnapshotAgentFn(std::string_view snapshotFn) {
    return std::string(snapshotFn) + ".agent";
}

bool WriteSnapshotAgent(const std::string& snapshotFn, std::string_view agentVersion) {
    return SaveLinesUtf8({std::string(agentVersion)}, SnapshotAgentFn(snapshotFn));
}

AgentListing SnapshotAgentListing(const std::string& snapshotFn) {
    std::vector<std::string> lines;
    if (!LoadLinesWithRetry(lines, SnapshotAgentFn(snapshotFn)) || lines.empty()) {
        return AgentListing::WithoutDotNames;
    }
    return ListingOfAgentBuild(ScriptBuildNumber(Trim(lines.front())));
}

}  // namespace pellwick
