// Building the local tree by scanning the local root.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "common/compared_names.h"
#include "core/comparison_state.h"
#include "core/file_records.h"
#include "core/scan_problem.h"
#include "platform/directory_lister.h"
#include "platform/ignore_rules.h"

namespace pellwick {

// Appends the folder and everything below it to the tree: folders in pre-order with their subfolders in
// name-collation order (names equal ignoring case by their exact text), each folder's files after its
// record. A folder that cannot be read gets a record with zero counts and is reported in the problems
// returned, as is an entry whose details cannot be read (it is left out). A folder link that leads back to
// a folder on the current path is not entered again (it gets a record with zero counts), so link cycles
// end. Stops at the next folder once cancel is set. Entries that the agent of the snapshot could not list
// (IsLeftOutLocalEntry with its listing) are left out, so that they never show as local-only.
// Folders are listed by `threads` threads (0: the usable processors, at most 8) while this thread puts
// them in the tree in the order above, so the tree, the problems and the progress texts are the same for
// any thread count; with 1 this thread lists every folder itself, in that order. The lister's List is then
// called from several threads at once. The listing threads have ended when this returns. Entries that
// the ignore rules ignore are left out too, with all below them, and so are their listing problems; the
// rules are then asked from several threads at once.
[[nodiscard]] std::vector<ScanProblem> ScanLocalTree(
    const std::string& path, FileTree& tree, const std::atomic<bool>& cancel, ProgressText& progress,
    const platform::DirectoryLister& lister = platform::SystemDirectoryLister(),
    AgentListing listing = AgentListing::Current, unsigned threads = 0,
    const platform::IgnoreRules* ignoreRules = nullptr);

// The thread count that ScanLocalTree takes for 0.
[[nodiscard]] unsigned DefaultScanThreads();

}  // namespace pellwick
