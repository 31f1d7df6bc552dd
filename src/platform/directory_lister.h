// The seam between a tree scan and the file system: the system's lister, or a test's own folder tree.
#pragma once

#include <string>

#include "platform/directory_listing.h"

namespace pellwick::platform {

// Called once per folder, so a scan pays for the indirection per folder and not per file. The local scan
// calls List from several threads at once: a lister must allow that.
class DirectoryLister {
  public:
    virtual ~DirectoryLister() = default;
    // Every entry of the folder with full details, "." and ".." left out, and what could not be read.
    [[nodiscard]] virtual FolderListing List(const std::string& folder) const = 0;
};

// Lists the real file system (ListFolder).
const DirectoryLister& SystemDirectoryLister();

}  // namespace pellwick::platform
