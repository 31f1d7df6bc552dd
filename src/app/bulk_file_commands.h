// The bulk commands over a list of server files: the list from the comparison, download all, delete all.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "common/ui.h"
#include "core/comparison_state.h"
#include "records/remote_file_records.h"
#include "records/upload_records.h"
#include "remote/bulk_operations.h"
#include "remote/remote_project.h"
#include "serverlink/agent_client.h"

namespace pellwick::app {

struct ServerFileList {
    std::vector<remote::ReportEntry> entries;
    bool canceled = false;
};

// The comparison of the local tree with the stored snapshot, then its server files, or those whose path
// (relative to the remote root) matches one of the masks. Masks that match nothing are most likely
// mistyped: the refusal "No server file matches "*.zip" or "old/*"", rather than a run over no files.
[[nodiscard]] Result<ServerFileList> ServerFilesOfComparison(
    ComparisonState& state, const UploadRecords& uploads, const RemoteFileRecords& remoteFiles,
    const std::vector<std::string>& masks, const std::function<void(const std::string&)>& onNotice = {});

// A bulk download as the command that starts it sets it up, on the thread that owns the comparison.
struct BulkDownloadPlan {
    std::vector<remote::ReportEntry> entries;
    remote::BulkOptions options;
    // One per server folder that the snapshot's agent could not read: what is below them is missing.
    std::vector<Error> unreadFolders;
};

// Into `folder` when given, else "server_files" in the local root.
BulkDownloadPlan PlanBulkDownload(const remote::RemoteProject& project, const ComparisonState& state,
                                  std::vector<remote::ReportEntry> entries,
                                  const std::optional<std::string>& folder, bool skipSameSize);
// Every entry of the plan downloaded (flagDontLookForModifiedFiles set meanwhile); the result's errors end
// with the plan's unread folders. Any thread.
[[nodiscard]] remote::BulkResult RunBulkDownload(AgentClient& client, const remote::RemoteProject& project,
                                                 const BulkDownloadPlan& plan,
                                                 const std::atomic<bool>& cancel,
                                                 std::atomic<bool>& flagDontLookForModifiedFiles, Ui& ui);

// Asks "Are you sure you want to delete N REMOTE files?" unless askConfirmation is false, then deletes each
// entry; a failed one is recorded and the next still goes.
[[nodiscard]] remote::BulkResult DeleteServerFiles(AgentClient& client, const remote::RemoteProject& project,
                                                   const std::vector<remote::ReportEntry>& entries,
                                                   bool askConfirmation, const std::atomic<bool>& cancel,
                                                   Ui& ui);

}  // namespace pellwick::app
