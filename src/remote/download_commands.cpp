// The file work around a row's download: copies, timestamped names, records of pairs in sync.
#include "remote/download_commands.h"

#include <filesystem>

#include "common/files.h"
#include "common/folders.h"
#include "common/shell.h"
#include "common/text.h"
#include "platform/file_sha256.h"
#include "platform/process.h"
#include "records/record_keys.h"
#include "remote/content_check.h"
#include "remote/remote_file_operations.h"
#include "remote/safe_paths.h"

namespace pellwick::remote {
namespace {

// A path without the mark comes back whole. A backup name such as "src/a.txt.servercopy.txt"
// becomes "src/a.txt", so a backup is compared with the server file it was taken from.
std::string CutBeforeServerCopy(std::string_view text) {
    const std::size_t mark = text.find(".servercopy");
    return std::string(mark == std::string_view::npos ? text : text.substr(0, mark));
}

// Moves T aside as its timestamped name + ".bak", then puts the copy in its place.
Status ReplaceWithCopy(const std::string& copy, const std::string& target) {
    if (FileExists(target) && !RenameCreatingFolders(target, UniqueTimestampName(target) + ".bak")) {
        return Error{"Could not rename " + target};
    }
    if (!CopyFileCreatingFolders(copy, target)) {
        return Error{"Could not copy " + copy + " to " + target};
    }
    // The copy in the server files folder is the user's download too; the target is in place already.
    static_cast<void>(DeleteIfExists(copy));
    return {};
}

Status SaveRecords(const RemoteProject& project, const RemoteFileRecords* remoteFiles,
                   const UploadRecords& uploads) {
    if (remoteFiles) {
        if (Status saved = remoteFiles->SaveRemoteFilesStats(project.remoteFilesFn); !saved) {
            return saved;
        }
    }
    if (!project.uploadedFilesFn.empty()) {
        return uploads.SaveUploadedFiles(project.uploadedFilesFn);
    }
    return {};
}

// Whether L and its server copy hold the same bytes, by the agent's hash; nullopt when the agent cannot
// say (an older agent, a failure), and the download decides.
std::optional<bool> SameByServerHash(AgentClient& client, const RemoteProject& project, const RowFiles& row) {
    const std::optional<std::string> relative = TextAfterRootIgnoreCase(row.localPath, project.localRootDir);
    if (!relative) {
        return std::nullopt;
    }
    const ServerHashes server =
        RequestServerHashes(client, project, {CutBeforeServerCopy(ReplaceAll(*relative, "\\", "/"))});
    if (!server.exchange.Ok() || server.unsupported || server.results.front().size() != 64) {
        return std::nullopt;
    }
    const std::optional<std::string> local = platform::FileSha256Hex(row.localPath);
    if (!local) {
        return std::nullopt;
    }
    return *local == server.results.front();
}

// The details of the server file that was compared: the comparison row's, shifted to the server's clock, or
// the agent's own.
Result<TFileStat> ComparedServerStat(AgentClient& client, const RemoteProject& project, const RowFiles& row) {
    if (row.remoteStatKnown) {
        return TFileStat{RowServerPath(project, row), row.remoteSize,
                         row.remoteModified + project.serverTimeOffsetHours / 24.0};
    }
    return RemoteFileStat(client, project, CutBeforeServerCopy(RowServerPath(project, row)));
}

}  // namespace

std::string RowServerPath(const RemoteProject& project, const RowFiles& row) {
    std::string path;
    const std::optional<std::string> relative = TextAfterRootIgnoreCase(row.localPath, project.localRootDir);
    // A bare name has no "/" and takes the other branch, as does a path outside the local root.
    // With roots "/w/" and "/srv/", "/w/src/a.c" becomes "/srv/src/a.c".
    if (row.localPath.find('/') != std::string::npos && relative) {
        path = project.remoteRootDir + *relative;
    } else {
        path = row.remoteFolder + row.fileName;
    }
    return ReplaceAll(path, "\\", "/");
}

std::string DownloadedFilesFolder(const RemoteProject& project) {
    return JoinPath(project.tempFolder, "downloaded_files/");
}

std::string RowLocalTarget(const RemoteProject& project, const RowFiles& row) {
    // A server folder that is not below the remote root counts as the root itself, so the file
    // lands directly in the local root.
    const std::string relativeFolder =
        TextAfterRootIgnoreCase(row.remoteFolder, project.remoteRootDir).value_or(std::string());
    return project.localRootDir + relativeFolder + row.fileName;
}

CopyResult DownloadTempCopy(AgentClient& client, const RemoteProject& project, const RowFiles& row, Ui& ui,
                            const DownloadEvents& events) {
    CopyResult result;
    const std::string folder = DownloadedFilesFolder(project);
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::string copy = folder + BareName(row.localPath);
    if (FileExists(copy) && !RenameCreatingFolders(copy, UniqueTimestampName(copy))) {
        result.status = Error{"Could not rename " + copy};
        return result;
    }
    const DownloadResult download =
        HTTP_DownloadFile(client, project, RowServerPath(project, row), copy, ui, events);
    if (!download.Ok()) {
        result.status = download.status;
    } else if (!FileExists(copy)) {
        result.status = Error{std::string(kCouldNotDownload)};
    }
    result.path = copy;
    return result;
}

CopyResult DownloadAndOverwrite(AgentClient& client, const RemoteProject& project, const RowFiles& row,
                                RemoteFileRecords& remoteFiles, UploadRecords& uploads, Ui& ui,
                                const DownloadEvents& events) {
    const std::string target = RowLocalTarget(project, row);
    if (FileExists(target) &&
        ui.AskYesNoCancel("Are you sure you want to overwrite file " + target + "?") != Answer::Yes) {
        return {};
    }
    CopyResult copy = DownloadTempCopy(client, project, row, ui, events);
    if (!copy.Ok()) {
        return copy;
    }
    if (Status replaced = ReplaceWithCopy(copy.path, target); !replaced) {
        return {replaced, {}};
    }
    const std::string serverPath = RowServerPath(project, row);
    remoteFiles.SetRemoteFileStat(serverPath, row.remoteModified + project.serverTimeOffsetHours / 24.0,
                                  row.remoteSize);
    const int index = remoteFiles.GetRemoteFileIdx(serverPath);
    if (index < 0) {
        return {Error{std::string(kRecordNotFound)}, {}};
    }
    remoteFiles.At(index).IdenticalWithLocalDt = FileAgeOrZero(target);
    remoteFiles.At(index).DifferentThanLocalDt = 0;
    uploads.SetLocalFileDtDuringUpload(target, -1);
    return {SaveRecords(project, &remoteFiles, uploads), target};
}

CopyResult DownloadBackup(AgentClient& client, const RemoteProject& project, const RowFiles& row,
                          UploadRecords& uploads, Ui& ui, const DownloadEvents& events) {
    const std::string plain = RowLocalTarget(project, row);
    const std::size_t dot = plain.rfind('.');
    const std::size_t slash = plain.rfind('/');
    const std::string extension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash) ? plain.substr(dot) : "";
    const std::string target = UniqueTimestampName(plain + ".servercopy" + extension);
    CopyResult copy = DownloadTempCopy(client, project, row, ui, events);
    if (!copy.Ok()) {
        return copy;
    }
    if (Status replaced = ReplaceWithCopy(copy.path, target); !replaced) {
        return {replaced, {}};
    }
    uploads.SetLocalFileDtDuringUpload(target, -1);
    return {SaveRecords(project, nullptr, uploads), target};
}

ContentComparison DownloadForComparison(AgentClient& client, const RemoteProject& project,
                                        const RowFiles& row, Ui& ui) {
    ContentComparison comparison;
    comparison.localFn = row.localPath;
    const std::string relative =
        TextAfterRootIgnoreCase(row.localPath, project.localRootDir).value_or(row.localPath);
    const std::string serverPath =
        CutBeforeServerCopy(ReplaceAll(project.remoteRootDir + relative, "\\", "/"));
    comparison.copyFn = JoinPath(project.tempFolder, CutBeforeServerCopy(BareName(row.localPath)));
    const DownloadResult download = HTTP_DownloadFile(client, project, serverPath, comparison.copyFn, ui);
    if (!download.Ok()) {
        comparison.status = download.status;
    } else if (!FileExists(comparison.localFn)) {
        comparison.status = Error{"file not found\r\r" + comparison.localFn, ErrorKind::Refusal};
    } else if (!FileExists(comparison.copyFn)) {
        comparison.status = Error{"file not found\r\r" + comparison.copyFn, ErrorKind::Refusal};
    }
    return comparison;
}

ContentComparison CompareAndUpdateStats(AgentClient& client, const RemoteProject& project,
                                        const RowFiles& row, RemoteFileRecords& remoteFiles,
                                        UploadRecords& uploads,
                                        const std::function<bool(const std::string&)>& isQueued, Ui& ui) {
    ContentComparison comparison;
    if (const std::optional<bool> same = SameByServerHash(client, project, row)) {
        comparison.localFn = row.localPath;
        comparison.identical = *same;
    } else {
        comparison = DownloadForComparison(client, project, row, ui);
        if (!comparison.status) {
            return comparison;
        }
        comparison.identical = SameFileContent(comparison.localFn, comparison.copyFn);
    }
    const Result<TFileStat> stat = ComparedServerStat(client, project, row);
    if (!stat) {
        comparison.status = stat.error();
        return comparison;
    }
    remoteFiles.SetRemoteFileStat(RowServerPath(project, row), stat->modified, stat->size);
    const int index = remoteFiles.FindRemoteFileOfLocal(comparison.localFn);
    if (index < 0) {
        comparison.status = Error{std::string(kRecordNotFound)};
        return comparison;
    }
    TRemoteFileStatRecord& record = remoteFiles.At(index);
    record.IdenticalWithLocalDt = 0;
    record.DifferentThanLocalDt = 0;
    const DateTime localTime = FileAgeOrZero(comparison.localFn);
    if (comparison.identical) {
        record.IdenticalWithLocalDt = localTime;
        if (isQueued && isQueued(comparison.localFn)) {
            uploads.SetLocalFileDtDuringUpload(comparison.localFn, -1);
        }
    } else {
        record.DifferentThanLocalDt = localTime;
    }
    comparison.status = SaveRecords(project, &remoteFiles, uploads);
    return comparison;
}

Status WinMergeFiles(const std::string& diffTool, const std::string& f1, const std::string& f2) {
    try {
        platform::StartDetached({diffTool.empty() ? std::string("meld") : diffTool, f1, f2});
    } catch (const platform::CommandStartError& e) {
        return Error{ProgramNotStartedText(kDiffTool, e.Program(), e.Reason())};
    }
    return {};
}

}  // namespace pellwick::remote
