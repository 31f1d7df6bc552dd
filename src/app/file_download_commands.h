// The download commands: a comparison row's server file as a temporary copy, over the local file or as a
// backup beside it, and one server file named by its path below the remote root.
#pragma once

#include <cstdint>
#include <string>

#include "common/result.h"
#include "common/ui.h"
#include "records/remote_file_records.h"
#include "records/upload_records.h"
#include "remote/download_commands.h"
#include "remote/file_download.h"
#include "remote/remote_project.h"
#include "serverlink/agent_client.h"

namespace pellwick::app {

enum class RowDownloadKind { TempCopy, Overwrite, Backup };

struct RowDownloadResult {
    Status status;
    // The file written; empty when the user declined to overwrite.
    std::string path;
    // The temporary copy or the backup, shown in the file manager.
    bool showInFileManager = false;
    // The local tree changed: the comparison is due again.
    bool refreshDue = false;
};

// Overwrite asks first and records the pair as in sync; a backup counts as uploaded.
[[nodiscard]] RowDownloadResult DownloadRow(AgentClient& client, const remote::RemoteProject& project,
                                            const remote::RowFiles& row, RowDownloadKind kind,
                                            RemoteFileRecords& remoteFiles, UploadRecords& uploads, Ui& ui,
                                            const remote::DownloadEvents& events = {});

struct ServerFileDownload {
    std::string file;  // where it was written
    std::int64_t bytes = 0;
    int requests = 0;
};

// The server file at relativePath into the same path below "server_files" (refused when that would leave
// the folder), or into `to` when it is not empty; fetched into the temporary folder first, so that a failed
// download leaves the target as it was.
[[nodiscard]] Result<ServerFileDownload> DownloadServerFile(AgentClient& client,
                                                            const remote::RemoteProject& project,
                                                            const std::string& relativePath,
                                                            const std::string& to, Ui& ui);

}  // namespace pellwick::app
