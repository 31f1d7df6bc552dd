// Building the remote tree from the lines of a snapshot text.
#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/comparison_state.h"
#include "core/file_records.h"

namespace pellwick {

// Why a snapshot could not be read. A damaged line stops the whole read: a tree with lines left out
// would show their files as local-only or missing, and the user might act on that.
struct SnapshotDamage {
    std::size_t lineNumber = 0;  // 1-based
    std::string line;            // trimmed
    std::string reason;
};

// Hands the reader one line at a time, so that no reader needs the whole snapshot text at once.
class SnapshotLineSource {
  public:
    virtual ~SnapshotLineSource() = default;
    // The next line without its line break, valid until the next call; false after the last one.
    virtual bool Next(std::string_view& line) = 0;
};

// The lines of a list, one after the other.
class SnapshotLineList final : public SnapshotLineSource {
  public:
    explicit SnapshotLineList(std::span<const std::string> lines) : lines_(lines) {}
    bool Next(std::string_view& line) override;

  private:
    std::span<const std::string> lines_;
    std::size_t next_ = 0;
};

// Appends the directories and files of the snapshot lines to the tree. Directory lines ("|" + path)
// nest by path prefix; file lines are "name|size|date|date|0" with the date taken from the fourth field.
// Returns the damage when a file line has fewer than four fields, a size that is not a whole
// number of bytes, a date that does not parse or a name longer than any file system allows, or comes before
// the first directory line, and when a
// directory is neither the remote root nor below it or a file does not lie below it (LiesBelowRemoteRoot):
// the program would act on such a name outside the site.
// Stops at the next directory once cancel is set (and returns no damage).
[[nodiscard]] std::optional<SnapshotDamage> ReadSnapshotTree(SnapshotLineSource& lines,
                                                             std::string_view remoteRoot, FileTree& tree,
                                                             const std::atomic<bool>& cancel,
                                                             ProgressText& progress);
// As above, from a list of lines, which are used up.
[[nodiscard]] std::optional<SnapshotDamage> ReadSnapshotTree(std::vector<std::string> lines,
                                                             std::string_view remoteRoot, FileTree& tree,
                                                             const std::atomic<bool>& cancel,
                                                             ProgressText& progress);

// The damage ReadSnapshotTree would find in the lines, without building a tree.
[[nodiscard]] std::optional<SnapshotDamage> CheckSnapshotLines(std::span<const std::string> lines,
                                                               std::string_view remoteRoot);
// The same, line by line from the source, so the lines need not be in memory.
[[nodiscard]] std::optional<SnapshotDamage> CheckSnapshotLines(SnapshotLineSource& lines,
                                                               std::string_view remoteRoot);

}  // namespace pellwick
