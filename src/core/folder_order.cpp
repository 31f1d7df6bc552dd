// Folder keys built from the parent's key, then ranked.
#include "core/folder_order.h"

#include <algorithm>
#include <numeric>

#include "core/path_keys.h"

namespace pellwick {
namespace {

// Each folder's key is its parent's key and its own part, so every path part is keyed once. The parent is
// the last folder one level up, as both readers list folders in pre-order; otherwise the whole path is keyed.
void BuildKeys(const FileTree& tree, std::string_view root, FolderOrder& order) {
    const std::size_t count = tree.Dirs.size();
    order.relative.resize(count);
    order.key.resize(count);
    std::vector<std::size_t> openFolders;  // the last folder seen at each level
    for (std::size_t d = 0; d < count; ++d) {
        const TDirectoryRecord& dir = tree.Dirs[d];
        std::string_view path = dir.Path;
        std::string_view relative = path.starts_with(root) ? path.substr(root.size()) : path;
        order.relative[d] = relative;
        const std::size_t level = static_cast<std::size_t>(std::max(dir.level, 0));
        openFolders.resize(std::min(openFolders.size(), level));
        if (level > 0 && openFolders.size() == level &&
            relative.starts_with(order.relative[openFolders.back()])) {
            std::size_t parent = openFolders.back();
            order.key[d] = order.key[parent];
            AppendPathKey(order.key[d], relative.substr(order.relative[parent].size()));
        } else {
            AppendPathKey(order.key[d], relative);
        }
        if (openFolders.size() == level)
            openFolders.push_back(d);
    }
}

}  // namespace

FolderOrder OrderFolders(const FileTree& tree, std::string_view root) {
    FolderOrder order;
    BuildKeys(tree, root, order);
    const std::size_t count = tree.Dirs.size();
    std::vector<std::int32_t> byRank(count);
    std::iota(byRank.begin(), byRank.end(), 0);
    // Already in order when the tree was listed in collation order, as the local scan lists it.
    auto before = [&](std::int32_t a, std::int32_t b) {
        const std::string& keyA = order.key[static_cast<std::size_t>(a)];
        const std::string& keyB = order.key[static_cast<std::size_t>(b)];
        if (keyA != keyB)
            return keyA < keyB;
        return order.relative[static_cast<std::size_t>(a)] < order.relative[static_cast<std::size_t>(b)];
    };
    if (!std::is_sorted(byRank.begin(), byRank.end(), before))
        std::sort(byRank.begin(), byRank.end(), before);
    order.rank.resize(count);
    order.group.resize(count);
    for (std::size_t place = 0; place < count; ++place) {
        const auto d = static_cast<std::size_t>(byRank[place]);
        const bool twin = place > 0 && order.key[static_cast<std::size_t>(byRank[place - 1])] == order.key[d];
        if (!twin)
            ++order.groupCount;
        order.rank[d] = static_cast<std::int32_t>(place);
        order.group[d] = order.groupCount - 1;
    }
    return order;
}

}  // namespace pellwick
