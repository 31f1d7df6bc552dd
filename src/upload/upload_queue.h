// The upload queue: the local files modified since their last upload, found by a scan of the local tree.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/ui.h"
#include "core/scan_problem.h"
#include "platform/directory_lister.h"
#include "records/remote_file_records.h"
#include "records/upload_records.h"

namespace pellwick::upload {

struct QueueScanSettings {
    bool settingsValid = true;  // the project's connection settings passed their check
    bool dontLookForModifiedFiles = false;
    std::string includeFilter = "*.*";
    std::string excludeFilter = "*.bak; *.psd";
    std::string localRootDir;  // ends in "/"
    // The local tree's git ignore rules leave names out of the queue.
    bool honourGitignore = false;
    // Lists the local folders; outlives the scan.
    const platform::DirectoryLister* lister = &platform::SystemDirectoryLister();
};

// One row of the queue view; the caption is the relative path with every "/" shown as "/ ".
struct QueueRow {
    std::string caption;
    std::string size;
    std::string date;
    std::string remoteDate;
    std::string lastUploaded;
    std::int64_t bytes = 0;
    // The last upload kept the server's copy, which had changed: the remote date says so.
    bool serverCopyChanged = false;
};

// The text that marks the remote date of a file whose server copy changed.
inline constexpr std::string_view kServerCopyChangedMark = "(server copy changed)";

// A filter text split at ";", each part trimmed and lower-cased; empty parts dropped.
std::vector<std::string> SplitPatterns(std::string_view filter);
// lowerPath: the full local path in lower case.
bool IsExcludedFile(std::string_view lowerPath, const std::vector<std::string>& exclusions);

class UploadQueue {
  public:
    // Rebuilds the queue; false when the settings are not valid or scans are switched off. Runs the time-zone
    // repair on the records before it decides which files are modified.
    bool LookForModifiedFiles(const QueueScanSettings& settings, UploadRecords& uploads,
                              const RemoteFileRecords& remoteFiles, Ui& ui);

    // Full local paths in queue order.
    const std::vector<std::string>& Files() const { return files_; }
    const std::vector<QueueRow>& Rows() const { return rows_; }
    // "Total files (Local): 3, total size: 1.00KB"
    const std::string& TotalsText() const { return totalsText_; }
    // What the last scan could not read, as the comparison's local scan reports it: the files below are
    // not in the queue, whatever their state.
    const std::vector<ScanProblem>& ScanProblems() const { return scanProblems_; }
    // " Upload (3)"
    std::string UploadButtonCaption() const;
    // The row whose caption, as it is or with "/ " turned into "/", equals the path ignoring case; -1 if
    // none.
    int GetFileQueueIdx(std::string_view relativePath) const;
    // The local root plus the row's caption with "/ " turned back into "/".
    std::string FullPathOfRow(int row) const;

  private:
    void ShowUploadQueue(const UploadRecords& uploads, const RemoteFileRecords& remoteFiles);

    std::string localRootDir_;
    std::vector<std::string> files_;
    std::vector<QueueRow> rows_;
    std::string totalsText_;
    std::vector<ScanProblem> scanProblems_;
};

}  // namespace pellwick::upload
