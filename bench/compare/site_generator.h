// A synthetic site on disk and its snapshot, for the comparison benchmark.
#pragma once

#include <cstddef>
#include <string>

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
GeneratedSite GenerateSite(const std::string& folder, std::size_t fileCount);

}  // namespace pellwick::bench
