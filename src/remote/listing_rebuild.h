// Rebuilding the remote file records from the agent's listing of the server tree.
#pragma once

#include <string>

#include "common/result.h"
#include "common/ui.h"
#include "records/remote_file_records.h"
#include "remote/remote_project.h"
#include "serverlink/agent_client.h"

namespace pellwick::remote {

// "get_listing" of the remote root; its "[directory listing]" lines become project.remoteFilesFn, which the
// records are then loaded from. On failure the error (a listing with "error:" as the whole reply). The
// names the agent left out and the load's notices go to the Ui's Messages panel.
Status RebuildRemoteFilesFromListing(AgentClient& client, const RemoteProject& project,
                                     RemoteFileRecords& records, Ui& ui);

}  // namespace pellwick::remote
