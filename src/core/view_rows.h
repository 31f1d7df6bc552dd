// The comparison view's row list: which merged rows it shows and in what order, its totals, its sort state
// and the selection kept across rebuilds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/comparison_state.h"
#include "core/view_filter.h"
#include "core/view_folders.h"
#include "core/view_sort.h"

namespace pellwick {

// Holds entries: merged-row indices, and after them the folders that folder mode adds (ViewFolders); a
// rebuild over a million rows allocates no text per row. Lives on the user-interface thread and reads the
// state only while no comparison runs.
class ViewRows {
  public:
    explicit ViewRows(const ComparisonState& state);

    // The merged rows were replaced (a comparison run ended): what was derived from them is forgotten.
    void Reset();
    // No rows shown (while a comparison runs).
    void Clear();
    // Fills the list from the merged rows by the filter, counts the totals, and sorts again when a sort
    // column is set.
    void Rebuild(const ViewFilter& filter);

    // A header click: the same column again reverses the order, another column sorts it the usual way.
    void ClickColumn(int column);
    // Sorts by the current column; nothing without one.
    void SortAgain();
    int SortColumn() const { return sortColumn_; }
    int PreviousSortColumn() const { return previousSortColumn_; }
    bool InverseSort() const { return inverseSort_; }

    std::size_t Count() const { return items_.size(); }
    std::int32_t RowAt(std::size_t position) const { return items_[position]; }
    const std::vector<std::int32_t>& Items() const { return items_; }
    // The row of an entry: a merged row, or the directory row of a folder that has none among them.
    const TMergedFileRecord& Record(std::int32_t entry) const;
    // An added folder's entry: no merged row stands behind it.
    bool IsAddedFolder(std::int32_t entry) const { return folders_.IsAdded(entry); }
    // A directory row's entry: a file anywhere below its folder has a status that differs and that the status
    // boxes of the last rebuild show.
    bool DiffersBelow(std::int32_t entry) const;
    const ViewTotals& Totals() const { return totals_; }

    // What identifies the row across comparisons: the local file's path relative to the local root, else
    // the server file's path relative to the remote root, else (a directory row) its folder.
    std::string SelectionKey(std::int32_t row) const;
    // The first shown row with that key, letter case ignored.
    std::optional<std::size_t> FindSelection(std::string_view key) const;

    // Bytes held by the list and its caches, for the memory figures.
    std::size_t MemoryBytes() const;

  private:
    // Per-folder facts, worked out once per comparison: folders are few beside files.
    struct FolderFacts {
        std::vector<std::string> relative;  // relative to the root (the full path when outside it)
        std::vector<std::string> lower;     // the absolute path in lower case, for keywords
        std::vector<char> serverFiles;      // the path holds "server_files/"
    };
    // The names that are not plain ASCII, lowered once per comparison: lowering them takes ICU, too slow
    // for every row of every keyword rebuild. Few names need it, so only those rows are listed.
    struct UnicodeNames {
        std::vector<std::int32_t> rows;   // merged-row indices, ascending
        std::vector<std::uint32_t> ends;  // where each row's lowered name ends in `lower`; none: the name
        std::string lower;
    };
    void EnsureFolderFacts();
    // Folder mode's directory rows inside the filter's folder: all of them, or with "identical" unticked
    // those in which a shown status differs.
    void AddFolderRows(const ViewFilter& filter);
    static FolderFacts MakeFolderFacts(const FileTree& tree, std::string_view root);
    void EnsureUnicodeNames();
    // The lowered name of row `index` (whose name is `name`) when it is not plain ASCII, else nothing. The
    // rows must be asked in ascending order within one rebuild (after ResetUnicodeCursor).
    std::optional<std::string_view> LoweredUnicodeName(std::int32_t index, std::string_view name);
    void ResetUnicodeCursor() { unicodeCursor_ = 0; }
    bool KeywordsMatch(std::int32_t index, const TMergedFileRecord& row, const KeywordMatcher& matcher);
    // Which words each folder's text holds, for matchers whose words can be tested part by part.
    void MarkFolderWords(const KeywordMatcher& matcher);
    void Count(const TMergedFileRecord& row);
    std::string_view RelativeDirOf(const TMergedFileRecord& row) const;

    const ComparisonState& state_;
    ViewFolders folders_;
    ViewSorter sorter_;
    StatusSet shownDifferences_ = 0;
    std::vector<std::int32_t> items_;
    ViewTotals totals_;
    bool factsReady_ = false;
    FolderFacts localFacts_;
    FolderFacts remoteFacts_;
    bool unicodeNamesReady_ = false;
    UnicodeNames unicodeNames_;
    std::size_t unicodeCursor_ = 0;
    // The row text of the keyword test, reused from row to row.
    std::string scratch_;
    std::vector<std::uint64_t> localWords_;
    std::vector<std::uint64_t> remoteWords_;
    int sortColumn_ = -1;
    int previousSortColumn_ = -1;
    bool inverseSort_ = false;
};

}  // namespace pellwick
