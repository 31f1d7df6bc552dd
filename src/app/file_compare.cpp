// The two compare commands of a comparison row.
#include "app/file_compare.h"

namespace pellwick::app {

remote::ContentComparison CompareWithServer(AgentClient& client, const remote::RemoteProject& project,
                                            const remote::RowFiles& row, bool updateStats,
                                            const ComparisonRecords& records, Ui& ui) {
    if (!updateStats) {
        return remote::DownloadForComparison(client, project, row, ui);
    }
    remote::ContentComparison result = remote::CompareAndUpdateStats(
        client, project, row, records.remoteFiles, records.uploads, records.isQueued, ui);
    // The agent's hashes decide without a download, but the diff tool needs the server's copy.
    if (result.status && !result.identical && result.copyFn.empty()) {
        const remote::ContentComparison copy = remote::DownloadForComparison(client, project, row, ui);
        result.status = copy.status;
        result.copyFn = copy.copyFn;
    }
    return result;
}

Status ShowComparison(const remote::ContentComparison& comparison, bool updateStats,
                      const std::string& diffToolPath, Ui& ui) {
    if (updateStats && comparison.identical) {
        ui.Information("Files are identical");
        return {};
    }
    return remote::WinMergeFiles(diffToolPath, comparison.localFn, comparison.copyFn);
}

}  // namespace pellwick::app
