// The folders that the comparison view's folder mode can open: every folder that holds a file of the merged
// rows and every folder on the way to one, with the statuses of the files below each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/comparison_state.h"
#include "core/name_pool.h"
#include "core/view_filter.h"

namespace pellwick {

// One bit per status.
using StatusSet = std::uint16_t;

constexpr StatusSet StatusBit(TCompareStatus status) {
    return static_cast<StatusSet>(1U << static_cast<unsigned>(status));
}
static_assert(static_cast<unsigned>(TCompareStatus::ID_13_server_unreadable) < 8 * sizeof(StatusSet),
              "every status needs a bit of its own");

// Every status but the two identical ones.
StatusSet DifferenceStatuses();
// The statuses whose boxes are ticked.
StatusSet ShownStatuses(const ViewFilter& filter);

// Worked out once per comparison in one pass over the merged rows and one over the folders. A folder that
// has a directory row is shown by that row; the others get a directory row of their own here, which the
// view numbers after the merged rows ("entries"), so the merged rows stay as the comparison made them.
class ViewFolders {
  public:
    // Per folder of each tree, by its index there: its path relative to the roots. localFilesHidden: the
    // local folders whose files the view never lists (the download folder).
    void Build(const ComparisonState& state, const std::vector<std::string>& localRelative,
               const std::vector<std::string>& remoteRelative, const std::vector<char>& localFilesHidden);
    void Clear();
    bool Built() const { return built_; }

    // The entries of the folders directly inside `path` (relative, ending in "/"; empty for the root), in
    // name collation; nothing when no such folder is known.
    const std::vector<std::int32_t>& ChildEntries(std::string_view path) const;
    // The statuses of the files anywhere below the folder of a directory row's entry; none for other rows.
    StatusSet StatusesBelow(std::int32_t entry) const;

    // Entries from here on are the added folders.
    std::int32_t FirstAddedEntry() const { return firstAdded_; }
    bool IsAdded(std::int32_t entry) const {
        return entry >= firstAdded_ && entry - firstAdded_ < static_cast<std::int32_t>(folderOfAdded_.size());
    }
    // The directory row of an added folder's entry.
    const TMergedFileRecord& AddedRow(std::int32_t entry) const;
    // Its name's collation key, for the sort.
    std::string_view AddedNameKey(std::int32_t entry) const;

    std::size_t MemoryBytes() const;

  private:
    struct Folder {
        std::string_view path;
        std::int32_t parent = -1;
        std::int32_t entry = -1;
        StatusSet below = 0;
        std::uint8_t sides = 0;
    };
    std::int32_t Intern(std::string_view path);
    // The folder of a tree's folder, interned at its first file.
    std::int32_t FolderOf(std::size_t treeFolder, const std::vector<std::string>& relative,
                          std::vector<std::int32_t>& known);
    void AddRowsForFoldersWithout(std::int32_t firstAdded);
    void ListChildren();

    bool built_ = false;
    std::int32_t firstAdded_ = 0;
    NamePool paths_;
    std::vector<Folder> folders_;
    std::unordered_map<std::string_view, std::int32_t> byPath_;
    // By entry: the merged directory rows' folders, and after them the added ones.
    std::unordered_map<std::int32_t, std::int32_t> folderOfMergedRow_;
    std::vector<std::int32_t> folderOfAdded_;
    std::vector<TMergedFileRecord> addedRows_;
    std::vector<std::string> addedKeys_;
    std::vector<std::vector<std::int32_t>> childEntries_;
};

}  // namespace pellwick
