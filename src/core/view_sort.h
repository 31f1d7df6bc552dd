// The sort rules of the comparison view's columns, on row indices with keys taken once per sort.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/comparison_state.h"
#include "core/view_folders.h"

namespace pellwick {

// The view's columns in order; a cell's content and its sort rule follow its column.
enum ViewColumn : int {
    kColId = 0,
    kColLocalFile,
    kColLocalSize,
    kColLocalDate,
    kColRemoteFile,
    kColRemoteSize,
    kColRemoteDate,
    kColStatus,
    kColLocalDate2,
    kColRemoteDate2,
    kColUploadedDate,
    kColThresholdDate,
    kColDifference,
    kColPercentDifference,
    kColAgeDifference,
    kViewColumnCount
};

// Sorts the view's entries (merged-row indices and the added folders after them) by a column. The collation
// ranks of the folders and the names of directory rows are worked out at the first name sort after a
// comparison and kept until Reset; names within a folder keep the order the comparison sorted them in, so a
// name sort compares whole numbers almost only.
class ViewSorter {
  public:
    // The folders may be built after the sorter is made, not while it sorts.
    ViewSorter(const ComparisonState& state, const ViewFolders& folders) : state_(state), folders_(folders) {}
    // The rows changed (a new comparison): the ranks are taken again when next needed.
    void Reset();
    // inverse negates every comparison. Rows that compare equal keep no particular order.
    void Sort(std::vector<std::int32_t>& rows, int column, bool inverse);
    // Bytes held between sorts.
    std::size_t MemoryBytes() const;

  private:
    struct Entry {
        std::uint64_t first;
        std::uint64_t second;
        std::int32_t row;
    };
    Entry KeyOf(std::int32_t row, int column) const;
    // The order of the row's folder and name on one side: (1 + the folder's rank, the file's place in the
    // sorted file list); 0 for a row without a file there, whose name rank RankNamesWithoutSide adds.
    std::uint64_t PathKey(const TMergedFileRecord& row, bool local) const;
    // Rows without a file on the sorted side compare by name alone, before every row with one.
    void RankNamesWithoutSide(std::vector<Entry>& entries, int column) const;
    std::string_view NameKey(std::int32_t row) const;
    const TMergedFileRecord& RowOf(std::int32_t entry) const;
    void EnsureRanks();

    const ComparisonState& state_;
    const ViewFolders& folders_;
    bool ranked_ = false;
    std::vector<std::uint32_t> localDirRank_;   // per local directory
    std::vector<std::uint32_t> remoteDirRank_;  // per remote directory
    // Collation keys of the directory rows' names, by merged-row index.
    std::unordered_map<std::int32_t, std::string> directoryRowKeys_;
};

}  // namespace pellwick
