// The single-file download commands over the remote download services.
#include "app/file_download_commands.h"

#include <optional>

#include "app/file_rename.h"
#include "common/files.h"
#include "common/folders.h"
#include "remote/bulk_operations.h"
#include "remote/safe_paths.h"

namespace pellwick::app {

RowDownloadResult DownloadRow(AgentClient& client, const remote::RemoteProject& project,
                              const remote::RowFiles& row, RowDownloadKind kind,
                              RemoteFileRecords& remoteFiles, UploadRecords& uploads, Ui& ui,
                              const remote::DownloadEvents& events) {
    remote::CopyResult copy;
    switch (kind) {
        case RowDownloadKind::Overwrite:
            copy = remote::DownloadAndOverwrite(client, project, row, remoteFiles, uploads, ui, events);
            break;
        case RowDownloadKind::Backup:
            copy = remote::DownloadBackup(client, project, row, uploads, ui, events);
            break;
        case RowDownloadKind::TempCopy:
            copy = remote::DownloadTempCopy(client, project, row, ui, events);
            break;
    }
    RowDownloadResult result;
    result.status = copy.status;
    result.path = copy.path;
    if (copy.Ok()) {
        result.showInFileManager = kind != RowDownloadKind::Overwrite;
        result.refreshDue = kind != RowDownloadKind::TempCopy && !copy.path.empty();
    }
    return result;
}

Result<ServerFileDownload> DownloadServerFile(AgentClient& client, const remote::RemoteProject& project,
                                              const std::string& relativePath, const std::string& to,
                                              Ui& ui) {
    const std::string base = remote::ServerFilesFolder(project);
    const std::optional<std::string> target =
        to.empty() ? remote::PathInsideFolder(base, relativePath) : std::optional(to);
    if (!target) {
        return Error{remote::PathOutsideFolderText(relativePath, base), ErrorKind::Refusal};
    }
    const remote::DownloadResult download =
        remote::HTTP_DownloadFile(client, project, ServerPathBelowRoot(project, relativePath),
                                  JoinPath(project.tempFolder, "download"), ui);
    if (!download.Ok()) {
        return download.status.error();
    }
    if (!DeleteIfExists(*target) || !RenameCreatingFolders(download.destination, *target)) {
        return Error{"Could not move " + download.destination + " to " + *target};
    }
    return ServerFileDownload{*target, download.bytes, download.requests};
}

}  // namespace pellwick::app
