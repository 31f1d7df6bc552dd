// The process's comparison state: both trees, the merged rows, the roots, progress text and cancel flag.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "core/file_records.h"
#include "core/scan_problem.h"
#include "platform/directory_lister.h"

namespace pellwick {

// The worker writes whole texts and the user-interface thread reads whole texts, never a half-written one.
class ProgressText {
  public:
    void Set(std::string text);
    std::string Get() const;
    // Called on the writer's thread after every change; lets a test act at an exact phase.
    void SetListener(std::function<void(const std::string&)> listener);

  private:
    mutable std::mutex mutex_;
    std::string text_;
    std::function<void(const std::string&)> listener_;
};

// How a progress text is shown: a folder (">...") reads "processing folder" CR LF and the text.
std::string ProgressDisplayText(const std::string& progress);

struct ComparisonState {
    FileTree Local;
    FileTree Remote;
    std::vector<TMergedFileRecord> MergedRows;
    // Texts of the directory rows.
    NamePool MergedNames;
    // The record dates the rows point to; a deque, so adding never moves them.
    std::deque<RowRecordDates> RowRecords;

    std::string LocalRootDir;   // ends in "/"
    std::string RemoteRootDir;  // ends in "/"
    double ServerTimeOffsetHours = 0;
    std::string SnapshotFn;
    int SameSizeUpdatedCount = 0;
    // The local tree's git ignore rules leave names out on both sides.
    bool HonourGitignore = false;

    ProgressText Progress;
    std::atomic<bool> CancelFlag{false};

    // What the local scan could not read in the last run, for any front end to show.
    std::vector<ScanProblem> ScanProblems;
    // The server folders (absolute, ending in "/") that the agent could not read for the stored snapshot.
    std::vector<std::string> ServerUnreadFolders;
    // Where the local scan lists folders; tests put in a tree of their own.
    const platform::DirectoryLister* LocalLister = &platform::SystemDirectoryLister();

    // Empties the four lists, the rows (which point into the trees) and the scan problems.
    void ClearTreesAndRows();
};

// The row's directory relative to the roots: the remote side first; "undefined path" for directory rows.
std::string RowRelativeDir(const ComparisonState& state, const TMergedFileRecord& row,
                           std::string_view localRoot, std::string_view remoteRoot);
// The directory of the row's local / remote file; empty when the row has none.
std::string LocalDirOfRow(const ComparisonState& state, const TMergedFileRecord& row);
std::string RemoteDirOfRow(const ComparisonState& state, const TMergedFileRecord& row);

// The first row whose local file, relative to the local root, is the given path (letter case ignored).
// The refusal "file not found: " and the path when there is none.
Result<std::size_t> FindRowByLocalPath(const ComparisonState& state, std::string_view relativePath);

}  // namespace pellwick
