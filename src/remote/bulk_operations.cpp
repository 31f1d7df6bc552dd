// Filling the report list and running the bulk download and delete over it.
#include "remote/bulk_operations.h"

#include <filesystem>

#include "common/files.h"
#include "common/folders.h"
#include "common/number_format.h"
#include "common/text.h"
#include "records/record_keys.h"
#include "remote/file_download.h"
#include "remote/remote_file_operations.h"
#include "remote/safe_paths.h"

namespace pellwick::remote {
namespace {

// Builds a list of server files from comparison rows and downloads or deletes them one after
// another. List entries hold paths relative to the remote root; the download joins them to a local
// base folder, and both operations join them to the remote root for the request. A failed entry is
// recorded and the run goes on, whereas a cancel ends it. The results count what was finished
// before that.
std::string StatusLine(const char* verb, std::size_t position, std::size_t count, const std::string& path) {
    return std::string(verb) + " file " + std::to_string(position) + " of " + std::to_string(count) + ": " +
           path;
}

// The slashes are turned after joining, so that backslashes from either part become "/".
std::string ServerPathOf(const RemoteProject& project, const ReportEntry& entry) {
    return ReplaceAll(JoinPath(project.remoteRootDir, entry.path), "\\", "/");
}

}  // namespace

// The given indices must be valid positions in MergedRows; their order and any repeats carry over
// to the list.
std::vector<ReportEntry> PrepareReportList(const ComparisonState& state,
                                           const std::vector<std::size_t>& shownRows) {
    std::vector<ReportEntry> entries;
    for (const std::size_t index : shownRows) {
        const TMergedFileRecord& row = state.MergedRows[index];
        // A negative index means that the row has no server file, so there is nothing to download
        // or delete.
        if (row.FileRemote < 0) {
            continue;
        }
        const std::string folder = RemoteDirOfRow(state, row);
        // A folder that does not begin with the remote root is kept whole rather than dropping the
        // row.
        const std::string relative = TextAfterRootIgnoreCase(folder, state.RemoteRootDir).value_or(folder);
        entries.push_back({relative + std::string(row.FileName), row.sizeRemote});
    }
    return entries;
}

// Passes the indices 0 to size - 1, so both forms share the same filter and path building.
std::vector<ReportEntry> PrepareReportList(const ComparisonState& state) {
    std::vector<std::size_t> all(state.MergedRows.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        all[i] = i;
    }
    return PrepareReportList(state, all);
}

std::vector<Error> UnreadFolderErrors(const ComparisonState& state) {
    std::vector<Error> errors;
    for (const std::string& folder : state.ServerUnreadFolders) {
        errors.push_back(Error{"Not downloaded: the server could not read the folder " + folder +
                               " when the snapshot was made, so its files are unknown"});
    }
    return errors;
}

std::string ServerFilesFolder(const RemoteProject& project) {
    return JoinPath(project.localRootDir, "server_files/");
}

BulkResult BulkDownload(AgentClient& client, const RemoteProject& project,
                        const std::vector<ReportEntry>& entries, const BulkOptions& options,
                        const std::atomic<bool>& cancel, std::atomic<bool>& flagDontLookForModifiedFiles,
                        Ui& ui) {
    BulkResult result;
    const std::string base = options.baseFolder.empty() ? ServerFilesFolder(project) : options.baseFolder;
    flagDontLookForModifiedFiles.store(true);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ReportEntry& entry = entries[i];
        ui.SetStatusText(StatusLine("downloading", i + 1, entries.size(), entry.path));
        if (cancel.load()) {
            result.canceled = true;
            break;
        }
        const std::optional<std::string> target = PathInsideFolder(base, entry.path);
        if (!target) {
            result.errors.push_back(Error{PathOutsideFolderText(entry.path, base), ErrorKind::Refusal});
            continue;
        }
        std::error_code ignored;
        if (options.skipSameSize && std::filesystem::exists(*target, ignored) &&
            FileSizeOrZero(*target) == entry.size) {
            ++result.skipped;
            continue;
        }
        const DownloadResult download =
            HTTP_DownloadFile(client, project, ServerPathOf(project, entry),
                              JoinPath(project.tempFolder, BareName(*target)), ui);
        if (!download.Ok()) {
            // A cancel stops the running request too; that file was not refused, it was left.
            if (cancel.load()) {
                result.canceled = true;
                break;
            }
            result.errors.push_back(download.status.error());
            continue;
        }
        if (!DeleteIfExists(*target) || !RenameCreatingFolders(download.destination, *target)) {
            result.errors.push_back(Error{"Could not move " + download.destination + " to " + *target});
            continue;
        }
        ++result.done;
    }
    ui.SetStatusText("");
    flagDontLookForModifiedFiles.store(false);
    return result;
}

BulkResult BulkDelete(AgentClient& client, const RemoteProject& project,
                      const std::vector<ReportEntry>& entries, const BulkOptions& options,
                      const std::atomic<bool>& cancel, Ui& ui) {
    BulkResult result;
    if (options.askConfirmation && ui.AskYesNoCancel("Are you sure you want to delete " +
                                                     FormatThousands(static_cast<double>(entries.size())) +
                                                     " REMOTE files?") != Answer::Yes) {
        result.declined = true;
        return result;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        ui.SetStatusText(StatusLine("deleting", i + 1, entries.size(), entries[i].path));
        if (cancel.load()) {
            result.canceled = true;
            break;
        }
        if (const Status deleted = RemoteDeleteFile(client, project, ServerPathOf(project, entries[i]));
            !deleted) {
            if (cancel.load()) {
                result.canceled = true;
                break;
            }
            result.errors.push_back(deleted.error());
        } else {
            ++result.done;
        }
    }
    ui.SetStatusText("");
    return result;
}

}  // namespace pellwick::remote
