// Unread paths turned into path keys and matched against the other side's folder keys.
#include "core/unread_parts.h"

#include <algorithm>
#include <utility>

#include "core/path_keys.h"

namespace pellwick {

UnreadParts::UnreadParts(const std::vector<std::string>& unread, std::string_view unreadRoot,
                         const FolderOrder& other) {
    if (unread.empty())
        return;
    std::vector<std::string> folderKeys;  // a folder that was not read: everything below it
    std::vector<std::pair<std::string, std::string>> entries;  // (folder key, name key) of an entry
    for (const std::string& unreadPath : unread) {
        std::string_view path = unreadPath;
        if (!path.starts_with(unreadRoot))
            continue;
        path.remove_prefix(unreadRoot.size());
        std::string key;
        if (path.empty() || path.back() == '/') {
            AppendPathKey(key, path);
            folderKeys.push_back(std::move(key));
            continue;
        }
        const std::size_t slash = path.rfind('/');
        const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
        AppendPathKey(key, path.substr(0, path.size() - name.size()));
        std::string nameKey = NameKey(name);
        // An entry that could not be read may have been a folder.
        folderKeys.push_back(key + nameKey + '\0');
        entries.emplace_back(std::move(key), std::move(nameKey));
    }
    state_.resize(other.key.size(), kRead);
    entriesOf_.resize(other.key.size());
    for (std::size_t d = 0; d < other.key.size(); ++d) {
        const std::string& key = other.key[d];
        for (const std::string& folderKey : folderKeys) {
            if (key.starts_with(folderKey))
                state_[d] = kUnread;
        }
        for (const auto& [folderKey, nameKey] : entries) {
            if (state_[d] != kUnread && key == folderKey) {
                state_[d] = kSomeEntriesUnread;
                entriesOf_[d].push_back(nameKey);
            }
        }
    }
}

bool UnreadParts::Unknown(const TFileRecord& otherFile) const {
    if (state_.empty())
        return false;
    const auto d = static_cast<std::size_t>(otherFile.OwnerIdx);
    if (state_[d] == kUnread)
        return true;
    if (state_[d] == kRead)
        return false;
    const std::vector<std::string>& names = entriesOf_[d];
    return std::find(names.begin(), names.end(), otherFile.SortKey()) != names.end();
}

}  // namespace pellwick
