// Which server files may have an unseen local twin, because the local scan could not read where it would be.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/file_records.h"
#include "core/folder_order.h"
#include "core/scan_problem.h"

namespace pellwick {

// Worked out per remote folder once, so that asking per server file costs a lookup.
class UnreadLocalParts {
  public:
    // problems: what the scan of localRoot could not read; remote: the folder order of the remote tree.
    UnreadLocalParts(const std::vector<ScanProblem>& problems, std::string_view localRoot,
                     const FolderOrder& remote);

    // Whether the file lies at or below a local folder that could not be read (letter case ignored, as
    // such paths would pair), or is an entry that could not be read.
    [[nodiscard]] bool Unknown(const TFileRecord& remoteFile) const;

  private:
    static constexpr char kRead = 0, kUnread = 1, kSomeEntriesUnread = 2;
    std::vector<char> state_;                          // per remote folder
    std::vector<std::vector<std::string>> entriesOf_;  // name keys of the unread entries, per remote folder
};

}  // namespace pellwick
