// The sort rules of the comparison view's columns, on row indices with keys taken once per sort.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/comparison_state.h"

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

// Sorts merged-row indices by a column. The collation ranks of names and folders are worked out at the
// first name sort after a comparison and kept until Reset, so later sorts compare whole numbers only.
class ViewSorter {
  public:
    explicit ViewSorter(const ComparisonState& state) : state_(state) {}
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
    Entry KeyOf(std::int32_t row, int column);
    // The order of the row's folder and name on one side: rows without a file on that side (empty folder)
    // come first, then by the folder's rank and the name's rank.
    std::uint64_t PathKey(const TMergedFileRecord& row, std::int32_t index, bool local) const;
    void EnsureRanks();

    const ComparisonState& state_;
    bool ranked_ = false;
    std::vector<std::uint32_t> nameRank_;       // per merged row
    std::vector<std::uint32_t> localDirRank_;   // per local directory
    std::vector<std::uint32_t> remoteDirRank_;  // per remote directory
};

}  // namespace pellwick
