// Leaving the server entries that the site's ignore rules ignore out of a snapshot before it is read.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/snapshot_reader.h"
#include "platform/ignore_rules.h"

namespace pellwick {

// Drops the file lines the rules ignore and the directory lines of ignored folders with all below them,
// paths taken relative to the remote root, so that the reader counts only what is left. Lines the reader
// would find damaged are kept for it to report.
void LeaveOutIgnoredSnapshotLines(std::vector<std::string>& lines, std::string_view remoteRoot,
                                  const platform::IgnoreRules& rules);

class IgnoredLines;

// The lines of another source less those LeaveOutIgnoredSnapshotLines would drop.
class IgnoringSnapshotLines final : public SnapshotLineSource {
  public:
    IgnoringSnapshotLines(SnapshotLineSource& lines, std::string_view remoteRoot,
                          const platform::IgnoreRules& rules);
    ~IgnoringSnapshotLines() override;
    IgnoringSnapshotLines(const IgnoringSnapshotLines&) = delete;
    IgnoringSnapshotLines& operator=(const IgnoringSnapshotLines&) = delete;
    bool Next(std::string_view& line) override;

  private:
    SnapshotLineSource& lines_;
    std::unique_ptr<IgnoredLines> walk_;
};

}  // namespace pellwick
