// Scans the local tree for files newer than their last upload and lays them out as queue rows.
#include "upload/upload_queue.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "common/collation.h"
#include "common/compared_names.h"
#include "common/date_time.h"
#include "common/files.h"
#include "common/number_format.h"
#include "common/text.h"
#include "common/wildcard.h"
#include "platform/directory_listing.h"
#include "upload/timezone_repair.h"

namespace pellwick::upload {
namespace {

// Finds the local files that need uploading and lays them out as rows. LookForModifiedFiles splits
// the filters, walks the tree with ScanFolder, which gathers its finds in one ScanState, runs the
// time-zone repair on the records, and keeps the files newer than their recorded time.
// ShowUploadQueue then builds rows and totals from that list. A row leads back to its file only
// through its caption and localRootDir_, so the caption format and FullPathOfRow have to change
// together.
struct FolderKey {
    dev_t device;
    ino_t inode;
    bool operator<(const FolderKey& o) const {
        return device != o.device ? device < o.device : inode < o.inode;
    }
};

// Carried down the whole recursion. The lister, the filters and the ignore rules are borrowed and
// must outlive the walk; the containers collect results from each folder entered.
struct ScanState {
    const platform::DirectoryLister& lister;
    const std::vector<std::string>& includes;
    const std::vector<std::string>& exclusions;
    const platform::IgnoreRules* ignoreRules;
    std::size_t rootLength;
    // Files per folder, in the order the folders were scanned; each folder's list sorted ignoring case.
    std::vector<std::vector<ScannedFile>> folders;
    std::set<FolderKey> entered;  // folder links never lead round in a circle
    std::vector<ScanProblem> problems;
};

// Without patterns any_of is false, so an empty include filter queues no file at all.
bool MatchesAnyInclude(const std::string& name, const std::vector<std::string>& includes) {
    return std::any_of(includes.begin(), includes.end(),
                       [&](const std::string& pattern) { return MatchesWildcard(name, pattern); });
}

void ScanFolder(const std::string& folder, ScanState& state) {
    struct stat info {};
    // stat follows links, so a link to a folder already entered yields the same device and inode;
    // insert then reports the key as known and the recursion ends here.
    if (::stat(folder.c_str(), &info) != 0 || !state.entered.insert({info.st_dev, info.st_ino}).second) {
        return;
    }
    platform::FolderListing listing = state.lister.List(folder);
    // folder starts with the root and ends in "/", so this is "css/img/" for a folder two levels
    // down and empty for the root itself.
    const std::string relativeFolder = folder.substr(state.rootLength);
    for (platform::ListingProblem& problem : listing.problems) {
        // A problem without a name is reported under the folder's own path. A named one is dropped
        // when the entry would have stayed out of the queue anyway.
        if (problem.name.empty() ||
            (!IsLeftOutName(problem.name) &&
             !IsIgnoredEntry(state.ignoreRules, relativeFolder + problem.name, false))) {
            state.problems.push_back({folder + problem.name, std::move(problem.reason)});
        }
    }
    std::vector<ScannedFile> files;
    std::vector<std::string> subfolders;
    for (const platform::DirectoryEntry& entry : listing.entries) {
        // What the agent cannot list could only be overwritten blind.
        if (IsLeftOutLocalEntry(entry.name, entry.isDirectory) ||
            (state.ignoreRules &&
             IsIgnoredEntry(state.ignoreRules, relativeFolder + entry.name, entry.isDirectory))) {
            // For a folder this leaves out the whole tree below it, since it never reaches
            // subfolders.
            continue;
        }
        if (entry.isDirectory) {
            subfolders.push_back(entry.name);
            continue;
        }
        const std::string path = folder + entry.name;
        // Include patterns see the bare name as it is spelled; exclusions see the full path in
        // lower case, which IsExcludedFile expects.
        if (MatchesAnyInclude(entry.name, state.includes) &&
            !IsExcludedFile(LowerCase(path), state.exclusions)) {
            files.emplace_back(path, entry.modifiedLocalDays);
        }
    }
    std::sort(files.begin(), files.end(), [](const ScannedFile& a, const ScannedFile& b) {
        return CompareTextIgnoreCase(a.first, b.first) < 0;
    });
    // Added before the subfolders are walked, so a folder's own files stand ahead of those below
    // it in the queue.
    state.folders.push_back(std::move(files));
    std::sort(subfolders.begin(), subfolders.end(),
              [](const std::string& a, const std::string& b) { return CompareTextIgnoreCase(a, b) < 0; });
    for (const std::string& name : subfolders) {
        ScanFolder(folder + name + "/", state);
    }
}

std::string SizeInKb(std::int64_t bytes) {
    const double kb = static_cast<double>(bytes) / 1024.0;
    // Rounding in tenths lets a carry reach the whole number: 2,047 bytes are 1.999 kb, which
    // rounds to 20 tenths and reads "2.0 kb".
    const auto tenths = static_cast<std::int64_t>(std::llround(kb * 10.0));
    const std::int64_t wholeKb = tenths / 10;
    return FormatThousands(static_cast<double>(wholeKb)) + "." + std::to_string(tenths % 10) + " kb";
}

}  // namespace

std::vector<std::string> SplitPatterns(std::string_view filter) {
    std::vector<std::string> patterns;
    for (const std::string& part : Explode(filter, ";", true)) {
        if (!part.empty()) {
            patterns.push_back(LowerCase(part));
        }
    }
    return patterns;
}

bool IsExcludedFile(std::string_view lowerPath, const std::vector<std::string>& exclusions) {
    const std::size_t slash = lowerPath.rfind('/');
    const std::string name(slash == std::string_view::npos ? lowerPath : lowerPath.substr(slash + 1));
    const std::size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    // Left out whatever the filter says. The comparison relies on the path being in lower case
    // already.
    if (name == "thumbs.db" || extension == ".suo" || extension == ".ldb" || extension == ".bak") {
        return true;
    }
    const std::string path(lowerPath);
    for (const std::string& pattern : exclusions) {
        // A pattern with "*" is tried as a wildcard on the name and on the whole path. One without
        // is looked for anywhere in the path, so "temp" also leaves out "/site/templates/a.php".
        if (pattern.find('*') != std::string::npos) {
            if (MatchesWildcard(name, pattern) || MatchesWildcard(path, pattern)) {
                return true;
            }
        } else if (path.find(pattern) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool UploadQueue::LookForModifiedFiles(const QueueScanSettings& settings, UploadRecords& uploads,
                                       const RemoteFileRecords& remoteFiles, Ui& ui) {
    // Returns before anything is cleared, so the rows and problems of the previous scan stay in
    // place.
    if (!settings.settingsValid || settings.dontLookForModifiedFiles) {
        return false;
    }
    ui.Notify("looking for modified files");
    const std::vector<std::string> includes = SplitPatterns(settings.includeFilter);
    const std::vector<std::string> exclusions = SplitPatterns(settings.excludeFilter);
    ui.SetStatusText("Searching for modified files...");
    localRootDir_ = settings.localRootDir;
    files_.clear();

    const std::unique_ptr<platform::IgnoreRules> ignoreRules =
        settings.honourGitignore ? platform::OpenGitIgnoreRules(localRootDir_) : nullptr;
    ScanState state{*settings.lister,     includes, exclusions, ignoreRules.get(),
                    localRootDir_.size(), {},       {},         {}};
    // An empty root skips the walk, and the queue ends up empty.
    if (!localRootDir_.empty()) {
        ScanFolder(localRootDir_, state);
    }
    scanProblems_ = std::move(state.problems);
    std::vector<ScannedFile> all;
    for (const std::vector<ScannedFile>& folder : state.folders) {
        all.insert(all.end(), folder.begin(), folder.end());
    }
    // The repair needs the files' times, so it runs on what the walk found, before the queue is decided.
    CheckDaylightSavingSincePreviousSesssion(uploads, all, ui);
    for (const auto& [path, time] : all) {
        // Strictly newer: a file whose time equals the recorded one is not queued. The transfer
        // records the time it read before sending, so a file saved during its upload comes up
        // again.
        if (time > uploads.GetLocalFileDtDuringUpload(path)) {
            files_.push_back(path);
        }
    }
    ShowUploadQueue(uploads, remoteFiles);
    ui.SetStatusText("");
    return true;
}

void UploadQueue::ShowUploadQueue(const UploadRecords& uploads, const RemoteFileRecords& remoteFiles) {
    rows_.clear();
    std::int64_t totalBytes = 0;
    for (const std::string& path : files_) {
        // Only the rows drop a file that has gone; files_ keeps its path. A row number is
        // therefore not an index into files_.
        if (!FileExists(path)) {
            continue;
        }
        // The scan builds each path on the root, so the prefix is cut byte for byte: a name that is not
        // valid UTF-8 keeps its bytes, and the row still leads to the file.
        const std::string relative = path.starts_with(localRootDir_)
                                         ? path.substr(localRootDir_.size())
                                         : ReplaceAllIgnoreCase(path, localRootDir_, "");
        QueueRow row;
        row.caption = ReplaceAll(relative, "/", "/ ");
        row.bytes = FileSizeOrZero(path);
        row.size = SizeInKb(row.bytes);
        const DateTime fileTime = FileAgeOrZero(path);
        row.date = FormatDateTimeSec(fileTime);
        // Dates of 100.0 or below count as no date, here and for the last upload, and show no date
        // in the row.
        const DateTime remote = remoteFiles.GetRemoteDtLocalTimezone(relative);
        row.serverCopyChanged = uploads.GetServerCopyChanged(path);
        if (row.serverCopyChanged) {
            // The date is the one of the copy last seen; "(*)" would compare the local file with it.
            row.remoteDate = std::string(kServerCopyChangedMark) +
                             (remote > 100.0 ? " " + FormatDateTimeSec(remote) : std::string());
        } else if (remote > 100.0) {
            // "(*)" marks a server copy older than the local file. The remote date is asked for in
            // local time, so the two can be compared.
            row.remoteDate = (remote < fileTime ? "(*) " : "") + FormatDateTimeSec(remote);
        }
        const DateTime uploaded = uploads.GetActualUploadedDt(path);
        if (uploaded > 100.0) {
            row.lastUploaded = FormatDateTimeSec(uploaded);
        }
        totalBytes += row.bytes;
        rows_.push_back(std::move(row));
    }
    totalsText_ = "Total files (Local): " + FormatThousands(static_cast<double>(rows_.size())) +
                  ", total size: " + FormatSize(totalBytes);
}

std::string UploadQueue::UploadButtonCaption() const {
    return " Upload (" + std::to_string(rows_.size()) + ")";
}

int UploadQueue::GetFileQueueIdx(std::string_view relativePath) const {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const std::string& caption = rows_[i].caption;
        if (CompareTextIgnoreCase(caption, relativePath) == 0 ||
            CompareTextIgnoreCase(ReplaceAll(caption, "/ ", "/"), relativePath) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string UploadQueue::FullPathOfRow(int row) const {
    // row must be a valid index: the -1 that GetFileQueueIdx gives for "none" has to be caught by
    // the caller first.
    return localRootDir_ + ReplaceAll(rows_[static_cast<std::size_t>(row)].caption, "/ ", "/");
}

}  // namespace pellwick::upload
