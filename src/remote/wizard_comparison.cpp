// Texts and record keeping of the comparison wizard's run.
#include "remote/wizard_comparison.h"

#include <cstdio>

#include "common/files.h"
#include "common/folders.h"
#include "common/number_format.h"
#include "common/text.h"
#include "remote/safe_paths.h"

namespace pellwick::remote {

// Builds the wizard's texts and turns the verdict on one compared pair into record changes.
// RecordWizardVerdict stores the server file's details, marks the record and may update the upload
// records; the other functions only format their arguments.
std::string CompareQuestion(std::size_t count, std::int64_t totalBytes) {
    return "You are about to compare " + std::to_string(count) +
           " files with their remote copies.\rA total of " + FormatSize(totalBytes) +
           " will be downloaded and compared";
}

std::string ComparingStatus(std::size_t k, std::size_t count, double percent, const std::string& relative) {
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.0f", percent);
    return "comparing file " + std::to_string(k) + " of " + std::to_string(count) + ", " + shown +
           "%  : " + relative;
}

WizardRecord RecordWizardVerdict(const RemoteProject& project, RemoteFileRecords& remoteFiles,
                                 UploadRecords& uploads, const WizardPair& pair, bool identical,
                                 bool queued) {
    WizardRecord record;
    const std::string serverPath = ReplaceAll(project.remoteRootDir + pair.files.relativePath, "\\", "/");
    // DateTime counts in days, so the offset in hours is divided by 24: 6 hours add 0.25. This
    // takes remoteDate from the local clock back to the server's.
    remoteFiles.SetRemoteFileStat(serverPath, pair.remoteDate + project.serverTimeOffsetHours / 24.0,
                                  pair.files.size);
    // Looked up only after the store above, and by the relative path, not the full server path.
    const int index = remoteFiles.FindRemoteFile(pair.files.relativePath);
    if (index < 0) {
        record.recordFound = false;
        return record;
    }
    TRemoteFileStatRecord& stat = remoteFiles.At(index);
    // Both marks are cleared first, so an earlier verdict cannot remain beside the new one.
    stat.IdenticalWithLocalDt = 0;
    stat.DifferentThanLocalDt = 0;
    const DateTime localTime = FileAgeOrZero(pair.files.localPath);
    if (!identical) {
        stat.DifferentThanLocalDt = localTime;
        return record;
    }
    stat.IdenticalWithLocalDt = localTime;
    if (queued) {
        // The time from before the run is used, so a change saved during the comparison is not
        // recorded as uploaded.
        uploads.SetLocalFileDtDuringUpload(pair.files.localPath, pair.localTimeBefore);
        record.leftQueue = true;
    }
    return record;
}

std::vector<std::string> IdenticalFileLog(const WizardPair& pair) {
    return {"IDENTICAL FILE: " + pair.files.localPath, "   Size: " + std::to_string(pair.files.size),
            "   Remote file date: " + FormatDateTimeSec(pair.remoteDate)};
}

std::string WizardDiffCopyPath(const RemoteProject& project, const std::string& localPath) {
    std::string name = BareName(localPath);
    // "a.txt.servercopy.txt" becomes "a.txt"; a name without the marker is kept whole.
    if (const std::size_t at = name.find(".servercopy"); at != std::string::npos) {
        name.resize(at);
    }
    return JoinPath(project.tempFolder, name);
}

}  // namespace pellwick::remote
