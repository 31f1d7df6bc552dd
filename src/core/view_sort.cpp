// Column sort keys: each rule of the view becomes two unsigned keys compared as numbers.
#include "core/view_sort.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <string>
#include <string_view>

#include "common/collation.h"

namespace pellwick {
namespace {

// Sorts the view's entries by one column: KeyOf gives each entry two unsigned keys, and Sort
// compares the first, then the second, then the entry number. Signed numbers and doubles are
// mapped so that plain unsigned comparison orders them, and folder paths are replaced by collation
// ranks that are kept until Reset. For the file and size columns EnsureRanks has to run before the
// keys are made, and RankNamesWithoutSide after them, because it overwrites the zero path keys of
// rows lacking that side.
constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;

// Flipping the top bit moves negative numbers below the others: -1 becomes 0x7FFFFFFFFFFFFFFF and
// 0 becomes 0x8000000000000000.
std::uint64_t Ascending(std::int64_t value) {
    return static_cast<std::uint64_t>(value) ^ kSignBit;
}

// Inverting all bits turns the order round, without the overflow that negating the smallest value
// would bring.
std::uint64_t Descending(std::int64_t value) {
    return ~Ascending(value);
}

std::uint64_t Descending(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    // Apart from the sign, a double's bits grow with its magnitude. The sign bit lifts positive
    // values above negative ones, and negative ones are inverted so that -2 ends up below -1.
    const std::uint64_t ordered = (bits & kSignBit) ? ~bits : bits | kSignBit;
    return ~ordered;
}

// Equal keys get equal ranks, so that names or folders that collate alike stay ties.
template <typename KeyAt>
std::vector<std::uint32_t> Ranks(std::size_t count, KeyAt keyAt) {
    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0U);
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return keyAt(a) < keyAt(b); });
    std::vector<std::uint32_t> rank(count);
    std::uint32_t current = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0 && keyAt(order[i - 1]) < keyAt(order[i])) {
            // The keys b, a, b get the ranks 1, 0, 1; a further c would get 3, as a rank is the
            // number of smaller keys.
            current = static_cast<std::uint32_t>(i);
        }
        rank[order[i]] = current;
    }
    return rank;
}

std::vector<std::uint32_t> DirectoryRanks(const FileTree& tree) {
    std::vector<std::string> keys;
    keys.reserve(tree.Dirs.size());
    for (const TDirectoryRecord& dir : tree.Dirs) {
        keys.push_back(CollationKey(dir.Path));
    }
    // The returned views point into keys, which has to stay unchanged until the ranks are done.
    // The ranks follow tree.Dirs, so OwnerIdx looks them up.
    return Ranks(keys.size(), [&](std::uint32_t i) -> std::string_view { return keys[i]; });
}

}  // namespace

void ViewSorter::Reset() {
    ranked_ = false;
    // Swapping with an empty vector gives the memory back, which clear() alone would not.
    std::vector<std::uint32_t>().swap(localDirRank_);
    std::vector<std::uint32_t>().swap(remoteDirRank_);
    directoryRowKeys_.clear();
}

std::size_t ViewSorter::MemoryBytes() const {
    std::size_t bytes = (localDirRank_.capacity() + remoteDirRank_.capacity()) * sizeof(std::uint32_t);
    for (const auto& [row, key] : directoryRowKeys_) {
        bytes += sizeof(row) + sizeof(std::string) + key.capacity() + 2 * sizeof(void*);
    }
    return bytes;
}

void ViewSorter::EnsureRanks() {
    if (ranked_) {
        return;
    }
    localDirRank_ = DirectoryRanks(state_.Local);
    remoteDirRank_ = DirectoryRanks(state_.Remote);
    // File rows carry their name's key in the tree; only directory rows need one made.
    for (std::size_t i = 0; i < state_.MergedRows.size(); ++i) {
        const TMergedFileRecord& row = state_.MergedRows[i];
        if (!row.IsFileRow()) {
            directoryRowKeys_.emplace(static_cast<std::int32_t>(i), CollationKey(row.FileName));
        }
    }
    ranked_ = true;
}

const TMergedFileRecord& ViewSorter::RowOf(std::int32_t entry) const {
    return folders_.IsAdded(entry) ? folders_.AddedRow(entry)
                                   : state_.MergedRows[static_cast<std::size_t>(entry)];
}

std::string_view ViewSorter::NameKey(std::int32_t index) const {
    if (folders_.IsAdded(index)) {
        return folders_.AddedNameKey(index);
    }
    const TMergedFileRecord& row = state_.MergedRows[static_cast<std::size_t>(index)];
    if (row.FileRemote >= 0) {
        return state_.Remote.Files[static_cast<std::size_t>(row.FileRemote)].SortKey();
    }
    if (row.FileLocal >= 0) {
        return state_.Local.Files[static_cast<std::size_t>(row.FileLocal)].SortKey();
    }
    // EnsureRanks fills this map; at() throws when it has not run.
    return directoryRowKeys_.at(index);
}

std::uint64_t ViewSorter::PathKey(const TMergedFileRecord& row, bool local) const {
    const std::int32_t file = local ? row.FileLocal : row.FileRemote;
    if (file < 0) {
        return 0;
    }
    const FileTree& tree = local ? state_.Local : state_.Remote;
    const auto owner = static_cast<std::size_t>(tree.Files[static_cast<std::size_t>(file)].OwnerIdx);
    // The added 1 leaves the key 0 for rows without a file. Folder rank 2 and file 5 give 3 * 2^32
    // + 5 = 12884901893, so files of one folder stay in tree order.
    const std::uint64_t folder = 1 + std::uint64_t{(local ? localDirRank_ : remoteDirRank_)[owner]};
    return (folder << 32) | static_cast<std::uint32_t>(file);
}

// Rows without the column's side share the path key 0 and would tie. Their name ranks stay below
// 2^32, where real path keys begin, so in a file column they come ahead of the files. In a size
// column the rank goes into the second key and only orders rows of equal size.
void ViewSorter::RankNamesWithoutSide(std::vector<Entry>& entries, int column) const {
    const bool local = column == kColLocalFile || column == kColLocalSize;
    const bool pathFirst = column == kColLocalFile || column == kColRemoteFile;
    std::vector<std::size_t> pending;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const TMergedFileRecord& row = RowOf(entries[k].row);
        if ((local ? row.FileLocal : row.FileRemote) < 0) {
            pending.push_back(k);
        }
    }
    std::sort(pending.begin(), pending.end(), [&](std::size_t a, std::size_t b) {
        return NameKey(entries[a].row) < NameKey(entries[b].row);
    });
    std::uint64_t rank = 0;
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (i > 0 && NameKey(entries[pending[i - 1]].row) < NameKey(entries[pending[i]].row)) {
            rank = i;
        }
        (pathFirst ? entries[pending[i]].first : entries[pending[i]].second) = rank;
    }
}

// Keys are made for the order that is not inverted: paths ascending; sizes, dates and differences
// largest first.
ViewSorter::Entry ViewSorter::KeyOf(std::int32_t index, int column) const {
    const TMergedFileRecord& row = RowOf(index);
    switch (column) {
        case kColLocalFile:
            return {PathKey(row, true), 0, index};
        case kColLocalSize:
            return {Descending(row.sizeLocal), PathKey(row, true), index};
        case kColLocalDate:
            return {Descending(row.DateModifiedLocal), 0, index};
        case kColRemoteFile:
            return {PathKey(row, false), 0, index};
        case kColRemoteSize:
            return {Descending(row.sizeRemote), PathKey(row, false), index};
        case kColRemoteDate:
            return {Descending(row.DateModifiedRemote), 0, index};
        case kColStatus:
            return {Descending(static_cast<std::int64_t>(row.Status)), 0, index};
        case kColLocalDate2:
            return {Descending(row.IdenticalWithLocalDt()), 0, index};
        case kColRemoteDate2:
            return {Descending(row.RemoteDtLocalTimezone()), 0, index};
        case kColUploadedDate:
        case kColThresholdDate:
            return {Descending(row.LocalFileDtDuringUpload()), 0, index};
        case kColDifference:
            return {Descending(row.sizeLocal - row.sizeRemote), 0, index};
        case kColPercentDifference:
            // A local size of 1500 against 1000 gives 0.5 and comes before 1100 with 0.1. Without
            // a positive server size there is nothing to divide by; the first key 1 puts such rows
            // last, or first when inverted.
            if (row.sizeRemote > 0) {
                const double ratio =
                    static_cast<double>(row.sizeLocal - row.sizeRemote) / static_cast<double>(row.sizeRemote);
                return {0, Descending(ratio), index};
            }
            return {1, 0, index};
        case kColAgeDifference:
            // A difference needs both dates above 10; other rows get the first key 1 and follow
            // all real differences.
            if (row.DateModifiedLocal > 10 && row.DateModifiedRemote > 10) {
                return {0, Descending(row.DateModifiedLocal - row.DateModifiedRemote), index};
            }
            return {1, 0, index};
        default:
            // Entry order: merged rows as the comparison left them, then the added folders, which
            // are numbered after them.
            return {Ascending(index), 0, index};
    }
}

void ViewSorter::Sort(std::vector<std::int32_t>& rows, int column, bool inverse) {
    if (column == kColLocalFile || column == kColLocalSize || column == kColRemoteFile ||
        column == kColRemoteSize) {
        EnsureRanks();
    }
    std::vector<Entry> entries;
    entries.reserve(rows.size());
    for (std::int32_t row : rows) {
        entries.push_back(KeyOf(row, column));
    }
    if (column == kColLocalFile || column == kColLocalSize || column == kColRemoteFile ||
        column == kColRemoteSize) {
        RankNamesWithoutSide(entries, column);
    }
    // The row index settles ties only so that a sort is repeatable.
    const auto less = [](const Entry& a, const Entry& b) {
        if (a.first != b.first) {
            return a.first < b.first;
        }
        if (a.second != b.second) {
            return a.second < b.second;
        }
        return a.row < b.row;
    };
    if (inverse) {
        // Swapping the arguments reverses ties as well, so the inverted list is the exact mirror
        // of the usual one.
        std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) { return less(b, a); });
    } else {
        std::sort(entries.begin(), entries.end(), less);
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        rows[i] = entries[i].row;
    }
}

}  // namespace pellwick
