// Which files of one side may have an unseen twin on the other, because that side could not be read where the
// twin would be (the local scan, or the server agent's snapshot).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/file_records.h"
#include "core/folder_order.h"

namespace pellwick {

// Worked out per folder of the other side once, so that asking per file costs a lookup.
class UnreadParts {
  public:
    // unread: the absolute paths below unreadRoot that could not be read, a folder ending in "/"; other: the
    // folder order of the other side's tree.
    UnreadParts(const std::vector<std::string>& unread, std::string_view unreadRoot,
                const FolderOrder& other);

    // Whether the other side's file lies at or below a folder that could not be read (letter case ignored,
    // as such paths would pair), or is an entry that could not be read.
    [[nodiscard]] bool Unknown(const TFileRecord& otherFile) const;

  private:
    static constexpr char kRead = 0, kUnread = 1, kSomeEntriesUnread = 2;
    std::vector<char> state_;                          // per folder of the other side
    std::vector<std::vector<std::string>> entriesOf_;  // name keys of the unread entries, per such folder
};

}  // namespace pellwick
