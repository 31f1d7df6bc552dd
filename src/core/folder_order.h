// The order in which the merge walks a tree's folders: by their paths in name collation, whatever the
// order in which the tree lists them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_records.h"

namespace pellwick {

// Per folder of one tree, by its index in the tree's directory list. Valid while that list is unchanged.
struct FolderOrder {
    std::vector<std::string_view> relative;  // the path with the root removed
    std::vector<std::string> key;            // AppendPathKey of relative: bytewise order is ComparePaths
    // Place among the tree's distinct keys: folders whose paths differ only in letter case ("Js/", "js/")
    // share one.
    std::vector<std::int32_t> group;
    // Place by key, then by the exact path: one per folder, so case twins keep an order of their own.
    std::vector<std::int32_t> rank;
    std::int32_t groupCount = 0;
};

[[nodiscard]] FolderOrder OrderFolders(const FileTree& tree, std::string_view root);

}  // namespace pellwick
