// Rebuilding the remote file records from the agent's listing of the server tree.
#pragma once

#include <optional>
#include <string>

#include "records/remote_file_records.h"
#include "remote/remote_project.h"
#include "serverlink/http_client.h"

namespace pellwick::remote {

// "get_listing" of the remote root; its "[directory listing]" lines become project.remoteFilesFn, which the
// records are then loaded from. The error text on failure (a listing with "error:" as the whole reply).
[[nodiscard]] std::optional<std::string> RebuildRemoteFilesFromListing(TWinHttpX& client,
                                                                       const RemoteProject& project,
                                                                       RemoteFileRecords& records);

}  // namespace pellwick::remote
