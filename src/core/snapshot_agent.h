// The version of the agent that made the stored snapshot, kept in a small file beside it.
#pragma once

#include <string>
#include <string_view>

#include "common/compared_names.h"

namespace pellwick {

// The snapshot file's path + ".agent": one line with the agent's version text. A separate file, so that the
// snapshot text stays what every version of the program reads.
std::string SnapshotAgentFn(std::string_view snapshotFn);

// Replaces the record of the snapshot's agent; false when it cannot be written.
[[nodiscard]] bool WriteSnapshotAgent(const std::string& snapshotFn, std::string_view agentVersion);

// The listing of the agent that made the snapshot. A snapshot without a record was stored before agents were
// recorded, so by an agent that left out every name beginning with ".".
AgentListing SnapshotAgentListing(const std::string& snapshotFn);

}  // namespace pellwick
