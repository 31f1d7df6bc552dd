// The single-pass merge over two lists sorted by folder and name, with byte-compared collation keys.
#include "core/merge_engine.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "core/path_keys.h"
#include "records/record_keys.h"

namespace pellwick {
namespace {

constexpr DateTime kRecordedDate = 100.0;

int CompareBytes(std::string_view a, std::string_view b) {
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Each folder's path relative to the root and its ComparePaths key, built from the parent's key so
// every path part is keyed once.
struct FolderKeys {
    std::vector<std::string_view> relative;
    std::vector<std::string> key;
};

FolderKeys BuildFolderKeys(const FileTree& tree, std::string_view root) {
    FolderKeys keys;
    const std::size_t count = tree.Dirs.size();
    keys.relative.resize(count);
    keys.key.resize(count);
    std::vector<std::size_t> openFolders;  // the last folder seen at each level
    for (std::size_t d = 0; d < count; ++d) {
        const TDirectoryRecord& dir = tree.Dirs[d];
        std::string_view path = dir.Path;
        std::string_view relative = path.starts_with(root) ? path.substr(root.size()) : path;
        keys.relative[d] = relative;
        const std::size_t level = static_cast<std::size_t>(std::max(dir.level, 0));
        openFolders.resize(std::min(openFolders.size(), level));
        if (level > 0 && openFolders.size() == level &&
            relative.starts_with(keys.relative[openFolders.back()])) {
            std::size_t parent = openFolders.back();
            keys.key[d] = keys.key[parent];
            AppendPathKey(keys.key[d], relative.substr(keys.relative[parent].size()));
        } else {
            AppendPathKey(keys.key[d], relative);
        }
        if (openFolders.size() == level)
            openFolders.push_back(d);
    }
    return keys;
}

// The sorted set of the folders that hold files: (full-text key, folder index), first spelling kept.
std::vector<std::pair<std::string, std::size_t>> FolderSet(const FolderKeys& keys,
                                                           const std::vector<char>& seen) {
    std::vector<std::pair<std::string, std::size_t>> set;
    for (std::size_t d = 0; d < seen.size(); ++d) {
        if (seen[d] && !keys.relative[d].empty())
            set.emplace_back(NameKey(keys.relative[d]), d);
    }
    std::stable_sort(set.begin(), set.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    set.erase(
        std::unique(set.begin(), set.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
        set.end());
    return set;
}

// Single precision, as the time tolerances are defined.
float SecondsApart(DateTime a, DateTime b) {
    return static_cast<float>(std::fabs(a - b) * 86400.0);
}

void AddFolderRows(ComparisonState& state, const FolderKeys& remoteKeys, const std::vector<char>& remoteSeen,
                   const FolderKeys& localKeys, const std::vector<char>& localSeen) {
    auto remoteSet = FolderSet(remoteKeys, remoteSeen);
    auto localSet = FolderSet(localKeys, localSeen);
    std::vector<char> used(remoteSet.size(), 0);
    for (const auto& [key, d] : localSet) {
        TMergedFileRecord& row = state.MergedRows.emplace_back();
        row.FileRemote = -1;
        row.FileLocal = -2;
        row.FileName = state.MergedNames.Store(localKeys.relative[d]);
        auto match =
            std::lower_bound(remoteSet.begin(), remoteSet.end(), key,
                             [](const auto& entry, const std::string& k) { return entry.first < k; });
        if (match != remoteSet.end() && match->first == key) {
            row.FileRemote = -2;
            row.FileName = state.MergedNames.Store(remoteKeys.relative[match->second]);
            used[static_cast<std::size_t>(match - remoteSet.begin())] = 1;
        }
    }
    for (std::size_t k = 0; k < remoteSet.size(); ++k) {
        if (used[k])
            continue;
        TMergedFileRecord& row = state.MergedRows.emplace_back();
        row.FileRemote = -2;
        row.FileLocal = -1;
        row.FileName = state.MergedNames.Store(remoteKeys.relative[remoteSet[k].second]);
    }
}

}  // namespace

void SortFileRecords(std::vector<TFileRecord>& files) {
    auto byKey = [](const TFileRecord& a, const TFileRecord& b) { return a.SortKey() < b.SortKey(); };
    // Both readers append a folder's files together, so the list is usually grouped by folder already:
    // then sorting each group is enough and stays in cache.
    bool grouped = std::is_sorted(files.begin(), files.end(), [](const TFileRecord& a, const TFileRecord& b) {
        return a.OwnerIdx < b.OwnerIdx;
    });
    if (!grouped) {
        std::sort(files.begin(), files.end(), [](const TFileRecord& a, const TFileRecord& b) {
            return a.OwnerIdx != b.OwnerIdx ? a.OwnerIdx < b.OwnerIdx : a.SortKey() < b.SortKey();
        });
        return;
    }
    auto begin = files.begin();
    while (begin != files.end()) {
        auto end = std::find_if(begin, files.end(), [owner = begin->OwnerIdx](const TFileRecord& f) {
            return f.OwnerIdx != owner;
        });
        std::sort(begin, end, byKey);
        begin = end;
    }
}

void PrepareMergedRows(ComparisonState& state) {
    const std::size_t remoteRows = state.Remote.Files.size() + state.Remote.Dirs.size();
    std::vector<TMergedFileRecord>().swap(state.MergedRows);
    state.MergedRows.reserve(2 * remoteRows + remoteRows / 8);
    state.MergedRows.resize(remoteRows);
}

void MergeTrees(ComparisonState& state, const UploadRecords& uploads, const RemoteFileRecords& remotes) {
    // Rows written earlier (PrepareMergedRows) keep their memory for the new ones.
    state.MergedRows.clear();
    state.MergedNames.Clear();
    const std::vector<TFileRecord>& remoteFiles = state.Remote.Files;
    const std::vector<TFileRecord>& localFiles = state.Local.Files;
    FolderKeys remoteKeys = BuildFolderKeys(state.Remote, state.RemoteRootDir);
    FolderKeys localKeys = BuildFolderKeys(state.Local, state.LocalRootDir);
    std::vector<char> remoteSeen(state.Remote.Dirs.size(), 0);
    std::vector<char> localSeen(state.Local.Dirs.size(), 0);

    // Room for the most rows there can be: pages never written cost address space, not memory, and the
    // vector never has to move a million rows.
    const std::size_t mostRows =
        remoteFiles.size() + localFiles.size() + remoteKeys.key.size() + localKeys.key.size();
    if (state.MergedRows.capacity() < mostRows) {
        std::vector<TMergedFileRecord>().swap(state.MergedRows);
        state.MergedRows.reserve(mostRows);
    }

    std::size_t i = 0;
    std::size_t j = 0;
    while (i < remoteFiles.size() || j < localFiles.size()) {
        const bool hasRemote = i < remoteFiles.size();
        const bool hasLocal = j < localFiles.size();
        int c;
        if (!hasRemote) {
            c = 1;
        } else if (!hasLocal) {
            c = -1;
        } else {
            const TFileRecord& r = remoteFiles[i];
            const TFileRecord& l = localFiles[j];
            c = CompareBytes(remoteKeys.key[static_cast<std::size_t>(r.OwnerIdx)],
                             localKeys.key[static_cast<std::size_t>(l.OwnerIdx)]);
            if (c == 0)
                c = CompareBytes(r.SortKey(), l.SortKey());
        }
        if (hasRemote)
            remoteSeen[static_cast<std::size_t>(remoteFiles[i].OwnerIdx)] = 1;
        if (hasLocal)
            localSeen[static_cast<std::size_t>(localFiles[j].OwnerIdx)] = 1;

        TMergedFileRecord& row = state.MergedRows.emplace_back();
        if (c == 0) {
            const TFileRecord& r = remoteFiles[i];
            const TFileRecord& l = localFiles[j];
            row.FileName = r.FileName;
            row.FileRemote = static_cast<std::int32_t>(i);
            row.FileLocal = static_cast<std::int32_t>(j);
            row.sizeRemote = r.Size;
            row.sizeLocal = l.Size;
            row.DateModifiedRemote = r.DateM;
            row.DateModifiedLocal = l.DateM;
            row.Status = TCompareStatus::ID_4_updated;
            if (r.Size == l.Size) {
                float seconds = SecondsApart(r.DateM, l.DateM);
                // One hour apart is a daylight-saving shift, not a change.
                if (seconds > 3599 && seconds < 3601)
                    seconds = 0;
                if (seconds < 1)
                    row.Status = TCompareStatus::ID_0_identical;
            }
            ++i;
            ++j;
        } else if (c > 0) {
            const TFileRecord& l = localFiles[j];
            row.FileName = l.FileName;
            row.FileRemote = -1;
            row.FileLocal = static_cast<std::int32_t>(j);
            row.sizeLocal = l.Size;
            row.DateModifiedLocal = l.DateM;
            row.Status = TCompareStatus::ID_1_right_only_new;
            ++j;
        } else {
            const TFileRecord& r = remoteFiles[i];
            row.FileName = r.FileName;
            row.FileRemote = static_cast<std::int32_t>(i);
            row.FileLocal = -1;
            row.sizeRemote = r.Size;
            row.DateModifiedRemote = r.DateM;
            row.Status = TCompareStatus::ID_2_left_only_deleted;
            ++i;
        }
    }

    // The path keys are done with; the folder rows need only the relative paths.
    std::vector<std::string>().swap(remoteKeys.key);
    std::vector<std::string>().swap(localKeys.key);
    AddFolderRows(state, remoteKeys, remoteSeen, localKeys, localSeen);
    ApplyUploadRecords(state, uploads, remotes);
    state.SameSizeUpdatedCount = CountSameSizeUpdated(state.MergedRows);
}

void ApplyUploadRecords(ComparisonState& state, const UploadRecords& uploads,
                        const RemoteFileRecords& remotes) {
    const bool anyRecords = !uploads.Records().empty() || !remotes.Records().empty();
    const std::string lowerLocalRoot = LowerCaseKey(state.LocalRootDir);
    const std::string lowerRemoteRoot = LowerCaseKey(state.RemoteRootDir);
    // Rows come folder by folder, so the lower-case folder path and the remote key prefix are worked out
    // again only when the folder changes.
    std::size_t lastFolder = state.Local.Dirs.size();
    std::string fullFolder, remoteFolder;
    // Reused from row to row so that a million lookups make no allocations.
    std::string name, full, remoteKey;

    for (TMergedFileRecord& row : state.MergedRows) {
        if (row.FileLocal == -1 || row.FileRemote == -1 || row.sizeLocal != row.sizeRemote)
            continue;
        row.ActualUploadedDt = 0;
        row.LocalFileDtDuringUpload = 0;
        row.RemoteDtLocalTimezone = 0;
        row.IdenticalWithLocalDt = 0;
        row.DifferentThanLocalDt = 0;
        if (!anyRecords)
            continue;

        name.clear();
        AppendLowerCaseKey(name, row.FileName);
        if (row.FileLocal >= 0) {
            const auto d =
                static_cast<std::size_t>(state.Local.Files[static_cast<std::size_t>(row.FileLocal)].OwnerIdx);
            if (d != lastFolder) {
                fullFolder = LowerCaseKey(state.Local.Dirs[d].Path);
                std::string_view folder = fullFolder;
                remoteFolder = lowerRemoteRoot;
                remoteFolder +=
                    folder.starts_with(lowerLocalRoot) ? folder.substr(lowerLocalRoot.size()) : folder;
                lastFolder = d;
            }
            full.assign(fullFolder).append(name);
            remoteKey.assign(remoteFolder).append(name);
        } else {
            full.assign(name);
            std::string_view relative = name;
            remoteKey.assign(lowerRemoteRoot);
            remoteKey +=
                relative.starts_with(lowerLocalRoot) ? relative.substr(lowerLocalRoot.size()) : relative;
        }

        const int upload = uploads.FindByKey(full);
        if (upload >= 0) {
            const TUploadedFileRecord& record = uploads.Records()[static_cast<std::size_t>(upload)];
            row.ActualUploadedDt = record.ACTUALUploadedDt;
            row.LocalFileDtDuringUpload = record.LocalFileDtDuringUpload;
        }
        const int remote = remotes.FindByKey(remoteKey);
        if (remote >= 0) {
            const TRemoteFileStatRecord& record = remotes.Records()[static_cast<std::size_t>(remote)];
            if (record.ModifiedDtServerTimezone != 0)
                row.RemoteDtLocalTimezone =
                    record.ModifiedDtServerTimezone - state.ServerTimeOffsetHours / 24.0;
            row.IdenticalWithLocalDt = record.IdenticalWithLocalDt;
            row.DifferentThanLocalDt = record.DifferentThanLocalDt;
        }

        const bool serverUnchanged = SameFileTime(row.DateModifiedRemote, row.RemoteDtLocalTimezone);
        if (row.RemoteDtLocalTimezone > kRecordedDate && row.IdenticalWithLocalDt > kRecordedDate &&
            serverUnchanged && SameFileTime(row.DateModifiedLocal, row.IdenticalWithLocalDt)) {
            row.Status = TCompareStatus::ID_10_identical_wizard;
        } else if (row.RemoteDtLocalTimezone > kRecordedDate && row.DifferentThanLocalDt > kRecordedDate &&
                   serverUnchanged && SameFileTime(row.DateModifiedLocal, row.DifferentThanLocalDt)) {
            row.Status = TCompareStatus::ID_11_different_wizard;
        } else if (row.LocalFileDtDuringUpload > kRecordedDate && serverUnchanged &&
                   SameFileTime(row.DateModifiedLocal, row.LocalFileDtDuringUpload)) {
            row.Status = TCompareStatus::ID_0_identical;
        }
    }
}

int CountSameSizeUpdated(const std::vector<TMergedFileRecord>& rows) {
    int count = 0;
    for (const TMergedFileRecord& row : rows) {
        if (row.FileLocal != -1 && row.FileRemote != -1 && row.Status == TCompareStatus::ID_4_updated &&
            row.sizeLocal == row.sizeRemote)
            ++count;
    }
    return count;
}

}  // namespace pellwick
