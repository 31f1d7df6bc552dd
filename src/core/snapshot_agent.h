// The version of the agent that made the stored snapshot and the folders it could not read, kept in a small
// file beside it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/compared_names.h"

namespace pellwick {

// The snapshot file's path + ".agent": a line with the agent's version text, then, when there are any, the
// section "[unreadable folders]" with one absolute server path a line. A separate file, so that the snapshot
// text stays what every version of the program reads; programs that read only its first line, and replace
// it with every snapshot, never keep a list that belongs to an older snapshot.
std::string SnapshotAgentFn(std::string_view snapshotFn);

// Replaces the record of the snapshot's agent; false when it cannot be written.
[[nodiscard]] bool WriteSnapshotAgent(const std::string& snapshotFn, std::string_view agentVersion,
                                      const std::vector<std::string>& unreadableFolders = {});

// The listing of the agent that made the snapshot. A snapshot without a record was stored before agents were
// recorded, so by an agent that left out every name beginning with ".".
AgentListing SnapshotAgentListing(const std::string& snapshotFn);

// The server folders the snapshot's agent could not read (so the snapshot lacks what is below them).
std::vector<std::string> SnapshotUnreadFolders(const std::string& snapshotFn);

}  // namespace pellwick
