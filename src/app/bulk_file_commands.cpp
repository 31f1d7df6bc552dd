// The bulk commands over the remote bulk services.
#include "app/bulk_file_commands.h"

#include <algorithm>
#include <utility>

#include "common/text.h"
#include "core/compare_job.h"

namespace pellwick::app {
namespace {

Error NoServerFileMatchesError(const std::vector<std::string>& masks) {
    std::string text = "No server file matches";
    for (std::size_t i = 0; i < masks.size(); ++i) {
        text += (i == 0 ? " \"" : " or \"") + masks[i] + "\"";
    }
    return Error{text, ErrorKind::Refusal};
}

bool MatchesAnyMask(const std::vector<std::string>& masks, const std::string& path) {
    return masks.empty() || std::any_of(masks.begin(), masks.end(),
                                        [&](const std::string& mask) { return MatchesFileMask(mask, path); });
}

}  // namespace

Result<ServerFileList> ServerFilesOfComparison(ComparisonState& state, const UploadRecords& uploads,
                                               const RemoteFileRecords& remoteFiles,
                                               const std::vector<std::string>& masks,
                                               const std::function<void(const std::string&)>& onNotice) {
    const Result<CompareOutcome> compared = CompareTrees(state, uploads, remoteFiles, {}, onNotice);
    if (!compared) {
        return compared.error();
    }
    ServerFileList list;
    if (*compared != CompareOutcome::Completed) {
        list.canceled = true;
        return list;
    }
    for (remote::ReportEntry& entry : remote::PrepareReportList(state)) {
        if (MatchesAnyMask(masks, entry.path)) {
            list.entries.push_back(std::move(entry));
        }
    }
    if (!masks.empty() && list.entries.empty()) {
        return NoServerFileMatchesError(masks);
    }
    return list;
}

BulkDownloadPlan PlanBulkDownload(const remote::RemoteProject& project, const ComparisonState& state,
                                  std::vector<remote::ReportEntry> entries,
                                  const std::optional<std::string>& folder, bool skipSameSize) {
    BulkDownloadPlan plan;
    plan.entries = std::move(entries);
    plan.options.baseFolder = folder.value_or(remote::ServerFilesFolder(project));
    plan.options.skipSameSize = skipSameSize;
    plan.unreadFolders = remote::UnreadFolderErrors(state);
    return plan;
}

remote::BulkResult RunBulkDownload(AgentClient& client, const remote::RemoteProject& project,
                                   const BulkDownloadPlan& plan, const std::atomic<bool>& cancel,
                                   std::atomic<bool>& flagDontLookForModifiedFiles, Ui& ui) {
    remote::BulkResult result = remote::BulkDownload(client, project, plan.entries, plan.options, cancel,
                                                     flagDontLookForModifiedFiles, ui);
    result.errors.insert(result.errors.end(), plan.unreadFolders.begin(), plan.unreadFolders.end());
    return result;
}

remote::BulkResult DeleteServerFiles(AgentClient& client, const remote::RemoteProject& project,
                                     const std::vector<remote::ReportEntry>& entries, bool askConfirmation,
                                     const std::atomic<bool>& cancel, Ui& ui) {
    remote::BulkOptions options;
    options.askConfirmation = askConfirmation;
    return remote::BulkDelete(client, project, entries, options, cancel, ui);
}

}  // namespace pellwick::app
