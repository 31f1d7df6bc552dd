// A comparison state built in memory from short lists of paths, merged as a comparison run merges them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/date_time.h"
#include "core/comparison_state.h"
#include "records/remote_file_records.h"
#include "records/upload_records.h"

namespace pellwick::testing {

// Not "TreeFile": that name, in this namespace, is the support library's tree entry.
struct ViewFile {
    std::string relative;  // "img/logo.png"
    std::int64_t size = 0;
    DateTime date = 0;
};

class ViewState {
  public:
    ViewState();
    // Replaces the trees and rows by the two lists, merged.
    void Build(const std::vector<ViewFile>& local, const std::vector<ViewFile>& remote);
    // The merged row whose side has that relative path ("img/" for a directory row); -1 when none.
    std::int32_t Row(const std::string& relative) const;

    ComparisonState state;
    UploadRecords uploads;
    RemoteFileRecords remotes;
};

}  // namespace pellwick::testing
