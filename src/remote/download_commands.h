// The download commands of a comparison row: a temporary copy, overwrite, backup, compare and update stats,
// and the diff tool on a local file and its server copy.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/date_time.h"
#include "common/result.h"
#include "common/ui.h"
#include "records/remote_file_records.h"
#include "records/upload_records.h"
#include "remote/file_download.h"
#include "remote/remote_project.h"
#include "serverlink/agent_client.h"

namespace pellwick::remote {

inline constexpr std::string_view kCouldNotDownload = "Could not download file";
inline constexpr std::string_view kRecordNotFound = "File not found using GetRemoteFileIdx";

// What the commands need of the selected comparison row.
struct RowFiles {
    // L: the local folder + name, or the bare name when the row has no local file.
    std::string localPath;
    // The row's server folder (ending in the separator) and name, as the snapshot gave them.
    std::string remoteFolder;
    std::string fileName;
    bool hasRemote = false;
    // remoteSize and remoteModified are the comparison row's server file; without one the agent is asked.
    bool remoteStatKnown = false;
    std::int64_t remoteSize = 0;
    DateTime remoteModified = 0;  // on the local clock, as the comparison shows it
};

// R: the project's remote root + L without the local root when L is a path, else the row's own server
// path; "/" separators.
std::string RowServerPath(const RemoteProject& project, const RowFiles& row);
// The folder "downloaded_files" in the temporary folder (not created here).
std::string DownloadedFilesFolder(const RemoteProject& project);
// T: the local root + the row's server folder relative to the remote root + the name.
std::string RowLocalTarget(const RemoteProject& project, const RowFiles& row);

struct CopyResult {
    Status status;
    std::string path;  // the downloaded copy, or the file written by overwrite / backup
    bool Ok() const { return status.has_value(); }
};

// C = downloaded-files folder + the bare name of L; an existing C is first moved to its timestamped name.
[[nodiscard]] CopyResult DownloadTempCopy(AgentClient& client, const RemoteProject& project,
                                          const RowFiles& row, Ui& ui, const DownloadEvents& events = {});
// Asks before replacing T; the old T is kept as its timestamped name + ".bak"; the pair is then recorded as
// in sync and both record files are saved. A "No" gives an empty path and no error.
[[nodiscard]] CopyResult DownloadAndOverwrite(AgentClient& client, const RemoteProject& project,
                                              const RowFiles& row, RemoteFileRecords& remoteFiles,
                                              UploadRecords& uploads, Ui& ui,
                                              const DownloadEvents& events = {});
// T + ".servercopy" + T's extension, timestamped, beside the local file, recorded as uploaded.
[[nodiscard]] CopyResult DownloadBackup(AgentClient& client, const RemoteProject& project,
                                        const RowFiles& row, UploadRecords& uploads, Ui& ui,
                                        const DownloadEvents& events = {});

struct ContentComparison {
    Status status;
    bool identical = false;
    std::string localFn;
    std::string copyFn;  // the server copy in the temporary folder; empty when the agent's hash decided
};

// "Compare and update stats": compares L with its server copy by the agent's SHA-256 or, where the agent
// cannot hash it, downloads the copy and compares byte for byte; records the outcome in the remote file
// records (and, when identical and queued, in the upload records). The server file's details recorded are
// the row's, or the agent's when the row has none.
[[nodiscard]] ContentComparison CompareAndUpdateStats(AgentClient& client, const RemoteProject& project,
                                                      const RowFiles& row, RemoteFileRecords& remoteFiles,
                                                      UploadRecords& uploads,
                                                      const std::function<bool(const std::string&)>& isQueued,
                                                      Ui& ui);
// Only the download: the server copy of L (a ".servercopy" name compared with the plain server file).
[[nodiscard]] ContentComparison DownloadForComparison(AgentClient& client, const RemoteProject& project,
                                                      const RowFiles& row, Ui& ui);

// Starts the diff tool (default "meld") on both files, from an argument vector without a shell.
Status WinMergeFiles(const std::string& diffTool, const std::string& f1, const std::string& f2);

}  // namespace pellwick::remote
