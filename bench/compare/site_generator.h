// A synthetic site on disk and its snapshot, for the comparison benchmark.
#pragma once

#include <cstddef>
#include <string>

#include "platform/directory_lister.h"

namespace pellwick::bench {

struct GeneratedSite {
    std::string localRoot;   // ends in "/"
    std::string remoteRoot;  // ends in "/"
    std::string snapshotPath;
    std::string uploadedFilesPath;  // upload records for one file in a hundred
    std::string remoteFilesPath;
};

// About 20 files a folder, folders up to six deep with mixed-case names; the snapshot has about 1 % of the
// files changed, 0.5 % missing (added locally) and 0.5 % extra (removed locally). A site already generated
// with the same count in the folder is reused. Upload and remote file records cover one file in a hundred.
// In memory: no files are written, the local root is an empty folder and GeneratedSiteLister lists the tree.
GeneratedSite GenerateSite(const std::string& folder, std::size_t fileCount, bool inMemory = false);

// Lists the generated site's local tree from the file numbers alone, for sites too large for the disk's
// inodes: the same names, sizes and times as the files GenerateSite writes.
class GeneratedSiteLister final : public platform::DirectoryLister {
  public:
    GeneratedSiteLister(std::string root, std::size_t fileCount);
    platform::FolderListing List(const std::string& folder) const override;

  private:
    std::string root_;  // ends in "/"
    std::size_t fileCount_;
    std::size_t folderCount_;
};

}  // namespace pellwick::bench
