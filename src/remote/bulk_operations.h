// The report list of server files and the bulk download and bulk delete that work through it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "common/ui.h"
#include "core/comparison_state.h"
#include "remote/remote_project.h"
#include "serverlink/agent_client.h"

namespace pellwick::remote {

struct ReportEntry {
    std::string path;  // relative to the remote root
    std::int64_t size = 0;
    bool operator==(const ReportEntry&) const = default;
};

// The server files of the given rows (the rows the comparison view shows), in row order.
std::vector<ReportEntry> PrepareReportList(const ComparisonState& state,
                                           const std::vector<std::size_t>& shownRows);
// Every row of the comparison.
std::vector<ReportEntry> PrepareReportList(const ComparisonState& state);

// One error per server folder that the snapshot's agent could not read: a download of every server file
// of the comparison lacks what is below them.
std::vector<Error> UnreadFolderErrors(const ComparisonState& state);

// "server_files" in the local root.
std::string ServerFilesFolder(const RemoteProject& project);

struct BulkOptions {
    // Bulk download: the server-files folder unless the command line's "download_path" gives one.
    std::string baseFolder;
    // "skip_same_size": an existing file of the listed size is not downloaded again.
    bool skipSameSize = false;
    // Bulk delete: false with flagDisableDeleteConfirmation.
    bool askConfirmation = true;
};

struct BulkResult {
    int done = 0;
    int skipped = 0;
    // One text per entry that failed or was refused, in order.
    std::vector<Error> errors;
    bool canceled = false;
    // The delete question was answered with anything but Yes.
    bool declined = false;
};

// Each entry into base + entry (refused when that would leave the base), through a temporary copy.
// flagDontLookForModifiedFiles is set for the run. The cancel flag is tested between files.
[[nodiscard]] BulkResult BulkDownload(AgentClient& client, const RemoteProject& project,
                                      const std::vector<ReportEntry>& entries, const BulkOptions& options,
                                      const std::atomic<bool>& cancel,
                                      std::atomic<bool>& flagDontLookForModifiedFiles, Ui& ui);
// A failed delete is recorded and the next entry still goes.
[[nodiscard]] BulkResult BulkDelete(AgentClient& client, const RemoteProject& project,
                                    const std::vector<ReportEntry>& entries, const BulkOptions& options,
                                    const std::atomic<bool>& cancel, Ui& ui);

}  // namespace pellwick::remote
