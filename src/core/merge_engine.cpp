// The single-pass merge over two lists sorted by folder and name, with byte-compared collation keys.
#include "core/merge_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "core/path_keys.h"
#include "core/unread_parts.h"
#include "platform/memory_release.h"
#include "records/record_keys.h"

namespace pellwick {
namespace {

// Turns two sorted trees into comparison rows. MergeTrees empties the old rows, builds a Merger
// that numbers both sides' folders on one scale, has it append file rows and then folder rows, and
// lets the upload records overrule the status of pairs of equal size before counting what is still
// updated. Both file lists must already be sorted by SortFileRecords with the folder orders passed
// in, because the merge walks each list once from front to back. File rows hold places in those
// lists, so reordering a list afterwards breaks them.
constexpr DateTime kRecordedDate = 100.0;

// Reduces the result to -1, 0 or 1. Bytes compare as unsigned values, so non-ASCII bytes sort
// after ASCII ones on both sides alike.
int CompareBytes(std::string_view a, std::string_view b) {
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CompareNumbers(std::int32_t a, std::int32_t b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Single precision, as the time tolerances are defined.
float SecondsApart(DateTime a, DateTime b) {
    // Dates count in days, so a difference of 0.5 gives 43200 seconds. The sign is dropped: which
    // side is newer plays no part.
    return static_cast<float>(std::fabs(a - b) * 86400.0);
}

// How the members of one group of texts that are equal ignoring letter case pair up.
struct TwinPairing {
    std::vector<std::int32_t> partnerOfLocal;  // the remote member's place, or -1
    std::vector<char> remotePaired;
};

// Each side sorted by its exact text: a member pairs with its exact twin first; the members left pair in
// order, as names that differ only in case do when neither has an exact twin.
template <typename CompareExact>
TwinPairing PairCaseTwins(std::size_t remoteCount, std::size_t localCount, CompareExact compareExact) {
    // Traced with remote "APP.js" and local "App.js", "app.js": the first loop finds no exact
    // twin, the second pairs "APP.js" with "App.js", and "app.js" keeps -1.
    TwinPairing pairing{std::vector<std::int32_t>(localCount, -1), std::vector<char>(remoteCount, 0)};
    for (std::size_t r = 0, l = 0; r < remoteCount && l < localCount;) {
        const int c = compareExact(r, l);
        if (c == 0) {
            pairing.partnerOfLocal[l] = static_cast<std::int32_t>(r);
            pairing.remotePaired[r] = 1;
        }
        // The smaller side moves on, and both do on a match. A text passed over here cannot have
        // an exact twin further on, as both sides are sorted.
        r += c <= 0 ? 1 : 0;
        l += c >= 0 ? 1 : 0;
    }
    // Each side skips its members already paired, so the remaining ones meet in order. The loop
    // ends when either side runs out; what is left on the other stays unpaired.
    for (std::size_t r = 0, l = 0;; ++r, ++l) {
        while (r < remoteCount && pairing.remotePaired[r])
            ++r;
        while (l < localCount && pairing.partnerOfLocal[l] >= 0)
            ++l;
        if (r == remoteCount || l == localCount)
            break;
        pairing.partnerOfLocal[l] = static_cast<std::int32_t>(r);
        pairing.remotePaired[r] = 1;
    }
    return pairing;
}

// Both trees' folder groups on one scale: a folder's number is the same on both sides when their paths are
// equal ignoring case.
struct CommonGroups {
    std::vector<std::int32_t> remote;  // per remote folder
    std::vector<std::int32_t> local;   // per local folder
};

// Returns one key per group, in ascending order because groups are numbered by key. Case twins
// write the same key to the same place, so it doesn't matter which comes last. The views point
// into order.key and must not outlive it.
std::vector<std::string_view> KeyOfGroup(const FolderOrder& order) {
    std::vector<std::string_view> keys(static_cast<std::size_t>(order.groupCount));
    for (std::size_t d = 0; d < order.key.size(); ++d)
        keys[static_cast<std::size_t>(order.group[d])] = order.key[d];
    return keys;
}

// Merges the two ascending key lists and gives each distinct key the next number. Remote folders
// "a/", "c/" and local "b/", "c/" become remote 0, 2 and local 1, 2. The numbers rise with the
// group numbers on each side, so file lists sorted by group are also sorted on the common scale.
CommonGroups AlignGroups(const FolderOrder& remote, const FolderOrder& local) {
    const std::vector<std::string_view> remoteKeys = KeyOfGroup(remote);
    const std::vector<std::string_view> localKeys = KeyOfGroup(local);
    std::vector<std::int32_t> remoteCommon(remoteKeys.size()), localCommon(localKeys.size());
    std::int32_t common = 0;
    for (std::size_t r = 0, l = 0; r < remoteKeys.size() || l < localKeys.size(); ++common) {
        // An exhausted side counts as greater, so the other side's remaining keys take their
        // numbers alone.
        const int c = r == remoteKeys.size()  ? 1
                      : l == localKeys.size() ? -1
                                              : CompareBytes(remoteKeys[r], localKeys[l]);
        if (c <= 0)
            remoteCommon[r++] = common;
        if (c >= 0)
            localCommon[l++] = common;
    }
    CommonGroups groups;
    groups.remote.resize(remote.group.size());
    for (std::size_t d = 0; d < remote.group.size(); ++d)
        groups.remote[d] = remoteCommon[static_cast<std::size_t>(remote.group[d])];
    groups.local.resize(local.group.size());
    for (std::size_t d = 0; d < local.group.size(); ++d)
        groups.local[d] = localCommon[static_cast<std::size_t>(local.group[d])];
    return groups;
}

std::vector<std::string> ProblemPaths(const std::vector<ScanProblem>& problems) {
    std::vector<std::string> paths;
    paths.reserve(problems.size());
    for (const ScanProblem& problem : problems)
        paths.push_back(problem.path);
    return paths;
}

// Two bits per record key, set from one hash: most rows have no record, and at millions of rows the misses
// of the records' own table cost more than the merge. No key of a record is ever answered "absent".
class RecordKeyFilter {
  public:
    template <typename Records>
    explicit RecordKeyFilter(const Records& records) : bits_(std::max<std::size_t>(1, records.size() / 4)) {
        for (const auto& record : records) {
            const auto [first, second] = Places(record.FileName);
            bits_[first / 64] |= std::uint64_t{1} << (first % 64);
            bits_[second / 64] |= std::uint64_t{1} << (second % 64);
        }
    }

    bool MayHold(std::string_view key) const {
        const auto [first, second] = Places(key);
        return (bits_[first / 64] >> (first % 64) & 1) != 0 && (bits_[second / 64] >> (second % 64) & 1) != 0;
    }

  private:
    std::pair<std::size_t, std::size_t> Places(std::string_view key) const {
        const std::uint64_t hash = std::hash<std::string_view>{}(key);
        const std::size_t bitCount = bits_.size() * 64;
        return {static_cast<std::size_t>(hash % bitCount), static_cast<std::size_t>((hash >> 32) % bitCount)};
    }

    std::vector<std::uint64_t> bits_;  // 16 bits per record
};

// One merge run: walks both sorted file lists once and appends the rows.
class Merger {
  public:
    Merger(ComparisonState& state, const FolderOrder& remoteOrder, const FolderOrder& localOrder)
        : state_(state),
          remoteFiles_(state.Remote.Files),
          localFiles_(state.Local.Files),
          remoteOrder_(remoteOrder),
          localOrder_(localOrder),
          groups_(AlignGroups(remoteOrder, localOrder)),
          localUnread_(ProblemPaths(state.ScanProblems), state.LocalRootDir, remoteOrder),
          serverUnread_(state.ServerUnreadFolders, state.RemoteRootDir, localOrder),
          remoteSeen_(state.Remote.Dirs.size(), 0),
          localSeen_(state.Local.Dirs.size(), 0) {}

    // Walks both lists as MergeFiles does and points each remote name that has an exact local twin at the
    // local copy; returns which ones. Most names are on both sides, so the remote pool can then let them go.
    std::vector<bool> ShareNames() {
        std::vector<bool> shared(remoteFiles_.size());
        std::vector<TFileRecord>& remote = state_.Remote.Files;
        for (std::size_t i = 0, j = 0; i < remote.size() && j < localFiles_.size();) {
            const TFileRecord& l = localFiles_[j];
            int c = CompareNumbers(RemoteGroup(remote[i]), LocalGroup(l));
            if (c == 0)
                c = CompareBytes(remote[i].SortKey(), l.SortKey());
            if (c == 0)
                c = CompareBytes(remote[i].FileName(), l.FileName());
            if (c == 0) {
                remote[i].NameData = l.NameData;
                shared[i] = true;
            }
            i += c <= 0 ? 1 : 0;
            j += c >= 0 ? 1 : 0;
        }
        return shared;
    }

    // Takes the smaller of the two heads at each turn: equal paths make a pair, a smaller remote
    // file is server-only, a smaller local file is local-only. This holds only while both lists
    // are sorted by common folder number and then by key.
    void MergeFiles() {
        std::size_t i = 0;
        std::size_t j = 0;
        while (i < remoteFiles_.size() || j < localFiles_.size()) {
            const bool hasRemote = i < remoteFiles_.size();
            const bool hasLocal = j < localFiles_.size();
            int c;
            // A finished list lets the other side's files through one by one.
            if (!hasRemote) {
                c = 1;
            } else if (!hasLocal) {
                c = -1;
            } else {
                const TFileRecord& r = remoteFiles_[i];
                const TFileRecord& l = localFiles_[j];
                c = CompareNumbers(RemoteGroup(r), LocalGroup(l));
                if (c == 0)
                    c = CompareBytes(r.SortKey(), l.SortKey());
            }
            // Marks the folder of each head, even of one that stays for a later turn, as that file
            // gets its row then. AddFolderRows relies on these flags.
            if (hasRemote)
                remoteSeen_[static_cast<std::size_t>(remoteFiles_[i].OwnerIdx)] = 1;
            if (hasLocal)
                localSeen_[static_cast<std::size_t>(localFiles_[j].OwnerIdx)] = 1;

            if (c == 0) {
                // Twins matter only once both sides have the path. If "App.js" and "app.js" exist
                // on one side alone, the ordinary branches give each its own row. With a match,
                // one extra twin on either side is enough to need the pairing by exact text.
                if (HasCaseTwin(remoteFiles_, i, groups_.remote) ||
                    HasCaseTwin(localFiles_, j, groups_.local)) {
                    MergeCaseTwins(i, j);
                } else {
                    AddPair(i++, j++);
                }
            } else if (c > 0) {
                AddLocalOnly(j++);
            } else {
                AddServerOnly(i++);
            }
        }
    }

    void AddFolderRows();

  private:
    std::int32_t RemoteGroup(const TFileRecord& file) const {
        return groups_.remote[static_cast<std::size_t>(file.OwnerIdx)];
    }
    std::int32_t LocalGroup(const TFileRecord& file) const {
        return groups_.local[static_cast<std::size_t>(file.OwnerIdx)];
    }

    // Whether the next file has the same path ignoring case ("App.js" after "app.js", or "Js/a.js" after
    // "js/a.js").
    static bool HasCaseTwin(const std::vector<TFileRecord>& files, std::size_t at,
                            const std::vector<std::int32_t>& groupOf) {
        if (at + 1 >= files.size())
            return false;
        const TFileRecord& file = files[at];
        const TFileRecord& next = files[at + 1];
        return groupOf[static_cast<std::size_t>(next.OwnerIdx)] ==
                   groupOf[static_cast<std::size_t>(file.OwnerIdx)] &&
               next.SortKey() == file.SortKey();
    }

    // The files from i on (remote) and from j on (local) whose paths equal theirs ignoring case: both runs
    // are sorted by exact path, so they pair exact twins first, then the rest in order.
    void MergeCaseTwins(std::size_t& i, std::size_t& j) {
        std::size_t remoteEnd = i + 1;
        while (remoteEnd < remoteFiles_.size() &&
               RemoteGroup(remoteFiles_[remoteEnd]) == RemoteGroup(remoteFiles_[i]) &&
               remoteFiles_[remoteEnd].SortKey() == remoteFiles_[i].SortKey())
            ++remoteEnd;
        std::size_t localEnd = j + 1;
        while (localEnd < localFiles_.size() &&
               LocalGroup(localFiles_[localEnd]) == LocalGroup(localFiles_[j]) &&
               localFiles_[localEnd].SortKey() == localFiles_[j].SortKey())
            ++localEnd;
        auto compareExact = [&](std::size_t r, std::size_t l) {
            const TFileRecord& remote = remoteFiles_[i + r];
            const TFileRecord& local = localFiles_[j + l];
            int c = CompareBytes(remoteOrder_.relative[static_cast<std::size_t>(remote.OwnerIdx)],
                                 localOrder_.relative[static_cast<std::size_t>(local.OwnerIdx)]);
            return c != 0 ? c : CompareBytes(remote.FileName(), local.FileName());
        };
        const std::size_t remoteCount = remoteEnd - i;
        const std::size_t localCount = localEnd - j;
        const TwinPairing pairing = PairCaseTwins(remoteCount, localCount, compareExact);
        // Rows in exact order; a pair comes where its local file does.
        for (std::size_t r = 0, l = 0; r < remoteCount || l < localCount;) {
            if (r < remoteCount && pairing.remotePaired[r]) {
                ++r;
                continue;
            }
            const bool localNext = l < localCount && (r == remoteCount || compareExact(r, l) >= 0);
            if (!localNext) {
                remoteSeen_[static_cast<std::size_t>(remoteFiles_[i + r].OwnerIdx)] = 1;
                AddServerOnly(i + r++);
                continue;
            }
            localSeen_[static_cast<std::size_t>(localFiles_[j + l].OwnerIdx)] = 1;
            const std::int32_t partner = pairing.partnerOfLocal[l];
            if (partner < 0) {
                AddLocalOnly(j + l++);
                continue;
            }
            remoteSeen_[static_cast<std::size_t>(
                remoteFiles_[i + static_cast<std::size_t>(partner)].OwnerIdx)] = 1;
            AddPair(i + static_cast<std::size_t>(partner), j + l++);
        }
        i = remoteEnd;
        j = localEnd;
    }

    void AddPair(std::size_t i, std::size_t j) {
        const TFileRecord& r = remoteFiles_[i];
        const TFileRecord& l = localFiles_[j];
        TMergedFileRecord& row = state_.MergedRows.emplace_back();
        row.FileName = r.FileName();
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
    }

    void AddLocalOnly(std::size_t j) {
        const TFileRecord& l = localFiles_[j];
        TMergedFileRecord& row = state_.MergedRows.emplace_back();
        row.FileName = l.FileName();
        row.FileRemote = -1;
        row.FileLocal = static_cast<std::int32_t>(j);
        row.sizeLocal = l.Size;
        row.DateModifiedLocal = l.DateM;
        row.Status = serverUnread_.Unknown(l) ? TCompareStatus::ID_13_server_unreadable
                                              : TCompareStatus::ID_1_right_only_new;
    }

    void AddServerOnly(std::size_t i) {
        const TFileRecord& r = remoteFiles_[i];
        TMergedFileRecord& row = state_.MergedRows.emplace_back();
        row.FileName = r.FileName();
        row.FileRemote = static_cast<std::int32_t>(i);
        row.FileLocal = -1;
        row.sizeRemote = r.Size;
        row.DateModifiedRemote = r.DateM;
        row.Status = localUnread_.Unknown(r) ? TCompareStatus::ID_12_local_unreadable
                                             : TCompareStatus::ID_2_left_only_deleted;
    }

    ComparisonState& state_;
    const std::vector<TFileRecord>& remoteFiles_;
    const std::vector<TFileRecord>& localFiles_;
    const FolderOrder& remoteOrder_;
    const FolderOrder& localOrder_;
    const CommonGroups groups_;
    const UnreadParts localUnread_;
    const UnreadParts serverUnread_;
    std::vector<char> remoteSeen_;
    std::vector<char> localSeen_;
};

// The folders that hold files, by their whole text in name collation and then exactly; a folder listed twice
// is kept once.
struct FolderSetEntry {
    std::string key;
    std::string_view relative;
};

std::vector<FolderSetEntry> FolderSet(const FolderOrder& order, const std::vector<char>& seen) {
    std::vector<FolderSetEntry> set;
    for (std::size_t d = 0; d < seen.size(); ++d) {
        if (seen[d] && !order.relative[d].empty())
            set.push_back({NameKey(order.relative[d]), order.relative[d]});
    }
    std::sort(set.begin(), set.end(), [](const FolderSetEntry& a, const FolderSetEntry& b) {
        return a.key != b.key ? a.key < b.key : a.relative < b.relative;
    });
    // Equal paths have equal keys, so the sort has put them next to each other, as std::unique
    // requires.
    set.erase(std::unique(
                  set.begin(), set.end(),
                  [](const FolderSetEntry& a, const FolderSetEntry& b) { return a.relative == b.relative; }),
              set.end());
    return set;
}

// The end of the run of entries from `start` on that share its key.
std::size_t EndOfSameKey(const std::vector<FolderSetEntry>& set, std::size_t start) {
    std::size_t end = start + 1;
    while (end < set.size() && set[end].key == set[start].key)
        ++end;
    return end;
}

// Which remote folder each local folder pairs with (its place in the remote set, or -1), and which remote
// folders are paired.
struct FolderPairing {
    std::vector<std::int32_t> partnerOfLocal;
    std::vector<char> remoteUsed;
};

// Pairs the remote folders from `r` and the local ones from `l` that share one key, as case twins do.
void PairSameKeyFolders(const std::vector<FolderSetEntry>& remoteSet, std::size_t r, std::size_t remoteEnd,
                        const std::vector<FolderSetEntry>& localSet, std::size_t l, std::size_t localEnd,
                        FolderPairing& pairing) {
    const TwinPairing twins = PairCaseTwins(remoteEnd - r, localEnd - l, [&](std::size_t a, std::size_t b) {
        return CompareBytes(remoteSet[r + a].relative, localSet[l + b].relative);
    });
    for (std::size_t b = 0; b < twins.partnerOfLocal.size(); ++b) {
        const std::int32_t partner = twins.partnerOfLocal[b];
        if (partner >= 0) {
            pairing.partnerOfLocal[l + b] = static_cast<std::int32_t>(r) + partner;
            pairing.remoteUsed[r + static_cast<std::size_t>(partner)] = 1;
        }
    }
}

FolderPairing PairFolders(const std::vector<FolderSetEntry>& remoteSet,
                          const std::vector<FolderSetEntry>& localSet) {
    FolderPairing pairing{std::vector<std::int32_t>(localSet.size(), -1),
                          std::vector<char>(remoteSet.size(), 0)};
    for (std::size_t r = 0, l = 0; r < remoteSet.size() && l < localSet.size();) {
        const int c = CompareBytes(remoteSet[r].key, localSet[l].key);
        if (c != 0) {
            r += c < 0 ? 1u : 0u;
            l += c > 0 ? 1u : 0u;
            continue;
        }
        const std::size_t remoteEnd = EndOfSameKey(remoteSet, r);
        const std::size_t localEnd = EndOfSameKey(localSet, l);
        PairSameKeyFolders(remoteSet, r, remoteEnd, localSet, l, localEnd, pairing);
        r = remoteEnd;
        l = localEnd;
    }
    return pairing;
}

void Merger::AddFolderRows() {
    const std::vector<FolderSetEntry> remoteSet = FolderSet(remoteOrder_, remoteSeen_);
    const std::vector<FolderSetEntry> localSet = FolderSet(localOrder_, localSeen_);
    const FolderPairing pairing = PairFolders(remoteSet, localSet);
    for (std::size_t l = 0; l < localSet.size(); ++l) {
        TMergedFileRecord& row = state_.MergedRows.emplace_back();
        row.FileLocal = -2;
        const std::int32_t partner = pairing.partnerOfLocal[l];
        row.FileRemote = partner >= 0 ? -2 : -1;
        row.FileName = state_.MergedNames.Store(
            partner >= 0 ? remoteSet[static_cast<std::size_t>(partner)].relative : localSet[l].relative);
    }
    for (std::size_t r = 0; r < remoteSet.size(); ++r) {
        if (pairing.remoteUsed[r])
            continue;
        TMergedFileRecord& row = state_.MergedRows.emplace_back();
        row.FileRemote = -2;
        row.FileLocal = -1;
        row.FileName = state_.MergedNames.Store(remoteSet[r].relative);
    }
}

// The lower-case keys under which the records list a row's file: its local path and its server path. Rows
// come folder by folder, so a folder's part is worked out again only when the folder changes, and the texts
// are reused from row to row so that a million lookups make no allocations.
class RowRecordKeys {
  public:
    explicit RowRecordKeys(const ComparisonState& state)
        : state_(state),
          lowerLocalRoot_(LowerCaseKey(state.LocalRootDir)),
          lowerRemoteRoot_(LowerCaseKey(state.RemoteRootDir)),
          lastFolder_(state.Local.Dirs.size()) {}

    void MakeFor(const TMergedFileRecord& row) {
        name_.clear();
        AppendLowerCaseKey(name_, row.FileName);
        if (row.FileLocal >= 0) {
            UseFolderOf(state_.Local.Files[static_cast<std::size_t>(row.FileLocal)]);
            local_.assign(localFolder_).append(name_);
            remote_.assign(remoteFolder_).append(name_);
        } else {
            local_.assign(name_);
            remote_.assign(lowerRemoteRoot_);
            remote_ += BelowLocalRoot(name_);
        }
    }

    const std::string& Local() const { return local_; }
    const std::string& Remote() const { return remote_; }

  private:
    std::string_view BelowLocalRoot(std::string_view path) const {
        return path.starts_with(lowerLocalRoot_) ? path.substr(lowerLocalRoot_.size()) : path;
    }

    void UseFolderOf(const TFileRecord& file) {
        const auto d = static_cast<std::size_t>(file.OwnerIdx);
        if (d == lastFolder_)
            return;
        localFolder_ = LowerCaseKey(state_.Local.Dirs[d].Path);
        remoteFolder_ = lowerRemoteRoot_;
        remoteFolder_ += BelowLocalRoot(localFolder_);
        lastFolder_ = d;
    }

    const ComparisonState& state_;
    const std::string lowerLocalRoot_;
    const std::string lowerRemoteRoot_;
    std::size_t lastFolder_;
    std::string localFolder_, remoteFolder_;
    std::string name_, local_, remote_;
};

void TakeUploadRecord(RowRecordDates& dates, const UploadRecords& uploads, const RecordKeyFilter& filter,
                      const std::string& key) {
    const int upload = filter.MayHold(key) ? uploads.FindByKey(key) : -1;
    if (upload < 0)
        return;
    const TUploadedFileRecord& record = uploads.Records()[static_cast<std::size_t>(upload)];
    dates.ActualUploadedDt = record.ACTUALUploadedDt;
    dates.LocalFileDtDuringUpload = record.LocalFileDtDuringUpload;
}

void TakeRemoteRecord(RowRecordDates& dates, const RemoteFileRecords& remotes, const RecordKeyFilter& filter,
                      const std::string& key, double serverTimeOffsetHours) {
    const int remote = filter.MayHold(key) ? remotes.FindByKey(key) : -1;
    if (remote < 0)
        return;
    const TRemoteFileStatRecord& record = remotes.Records()[static_cast<std::size_t>(remote)];
    if (record.ModifiedDtServerTimezone != 0)
        dates.RemoteDtLocalTimezone = record.ModifiedDtServerTimezone - serverTimeOffsetHours / 24.0;
    dates.IdenticalWithLocalDt = record.IdenticalWithLocalDt;
    dates.DifferentThanLocalDt = record.DifferentThanLocalDt;
}

// A pair whose sides are still as a record last saw them takes that record's verdict.
void ApplyRecordedStatus(TMergedFileRecord& row, const RowRecordDates& dates) {
    const bool serverUnchanged = SameFileTime(row.DateModifiedRemote, dates.RemoteDtLocalTimezone);
    if (dates.RemoteDtLocalTimezone > kRecordedDate && dates.IdenticalWithLocalDt > kRecordedDate &&
        serverUnchanged && SameFileTime(row.DateModifiedLocal, dates.IdenticalWithLocalDt)) {
        row.Status = TCompareStatus::ID_10_identical_wizard;
    } else if (dates.RemoteDtLocalTimezone > kRecordedDate && dates.DifferentThanLocalDt > kRecordedDate &&
               serverUnchanged && SameFileTime(row.DateModifiedLocal, dates.DifferentThanLocalDt)) {
        row.Status = TCompareStatus::ID_11_different_wizard;
    } else if (dates.LocalFileDtDuringUpload > kRecordedDate && serverUnchanged &&
               SameFileTime(row.DateModifiedLocal, dates.LocalFileDtDuringUpload)) {
        row.Status = TCompareStatus::ID_0_identical;
    }
}

}  // namespace

void SortFileRecords(std::vector<TFileRecord>& files, const FolderOrder& folders) {
    auto groupOf = [&](const TFileRecord& f) { return folders.group[static_cast<std::size_t>(f.OwnerIdx)]; };
    // Both readers append a folder's files together, and their folders mostly come in collation order
    // already: then sorting each folder's files is enough and stays in cache.
    bool foldersInOrder = true;
    for (std::size_t k = 1; k < files.size() && foldersInOrder; ++k) {
        if (files[k].OwnerIdx != files[k - 1].OwnerIdx && groupOf(files[k]) <= groupOf(files[k - 1]))
            foldersInOrder = false;
    }
    if (!foldersInOrder) {
        // Case twins ("Js/", "js/") share a group, so their files meet as the merge expects them.
        std::sort(files.begin(), files.end(), [&](const TFileRecord& a, const TFileRecord& b) {
            if (groupOf(a) != groupOf(b))
                return groupOf(a) < groupOf(b);
            if (const int c = a.SortKey().compare(b.SortKey()); c != 0)
                return c < 0;
            const std::int32_t rankA = folders.rank[static_cast<std::size_t>(a.OwnerIdx)];
            const std::int32_t rankB = folders.rank[static_cast<std::size_t>(b.OwnerIdx)];
            return rankA != rankB ? rankA < rankB : a.FileName() < b.FileName();
        });
        return;
    }
    auto byName = [](const TFileRecord& a, const TFileRecord& b) {
        const int c = a.SortKey().compare(b.SortKey());
        return c != 0 ? c < 0 : a.FileName() < b.FileName();
    };
    auto begin = files.begin();
    while (begin != files.end()) {
        auto end = std::find_if(begin, files.end(), [owner = begin->OwnerIdx](const TFileRecord& f) {
            return f.OwnerIdx != owner;
        });
        std::sort(begin, end, byName);
        begin = end;
    }
}

void MergeTrees(ComparisonState& state, FolderOrder remoteFolders, FolderOrder localFolders,
                const UploadRecords& uploads, const RemoteFileRecords& remotes) {
    std::vector<TMergedFileRecord>().swap(state.MergedRows);
    state.MergedNames.Clear();
    Merger merger(state, remoteFolders, localFolders);
    // The path keys are done with once the merger has put both sides' folders on one scale.
    std::vector<std::string>().swap(remoteFolders.key);
    std::vector<std::string>().swap(localFolders.key);
    // The names both trees hold are kept once before the rows take their memory.
    state.Remote.KeepOnlyOwnNames(merger.ShareNames());
    platform::ReleaseFreedMemory();
    // Room for the most rows there can be: pages never written cost address space, not memory, and the
    // vector never has to move a million rows.
    state.MergedRows.reserve(state.Remote.Files.size() + state.Local.Files.size() + state.Remote.Dirs.size() +
                             state.Local.Dirs.size());
    merger.MergeFiles();
    merger.AddFolderRows();
    ApplyUploadRecords(state, uploads, remotes);
    state.SameSizeUpdatedCount = CountSameSizeUpdated(state.MergedRows);
}

void ApplyUploadRecords(ComparisonState& state, const UploadRecords& uploads,
                        const RemoteFileRecords& remotes) {
    const bool anyRecords = !uploads.Records().empty() || !remotes.Records().empty();
    RowRecordKeys keys(state);
    const RecordKeyFilter uploadKeys(uploads.Records());
    const RecordKeyFilter remoteKeys(remotes.Records());

    state.RowRecords.clear();
    for (TMergedFileRecord& row : state.MergedRows) {
        if (row.FileLocal == -1 || row.FileRemote == -1 || row.sizeLocal != row.sizeRemote)
            continue;
        row.RecordDates = nullptr;
        if (!anyRecords)
            continue;
        keys.MakeFor(row);
        RowRecordDates dates;
        TakeUploadRecord(dates, uploads, uploadKeys, keys.Local());
        TakeRemoteRecord(dates, remotes, remoteKeys, keys.Remote(), state.ServerTimeOffsetHours);
        if (dates != RowRecordDates{})
            row.RecordDates = &state.RowRecords.emplace_back(dates);
        ApplyRecordedStatus(row, dates);
    }
}

// Counts pairs that differ by date alone, the ones whose sizes cannot tell whether the content
// changed.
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
