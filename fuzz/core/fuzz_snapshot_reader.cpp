// Feeds arbitrary reply bytes to the snapshot reader: it builds a tree or names the damaged line, never
// crashes.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/comparison_state.h"
#include "core/file_records.h"
#include "core/snapshot_reader.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> lines = pellwick::fuzz::ReplyLines(pellwick::fuzz::AsText(data, size));
    const std::atomic<bool> cancel{false};
    pellwick::ProgressText progress;
    pellwick::FileTree tree;
    const auto checked = pellwick::CheckSnapshotLines(lines, "/var/www/site/");
    const auto damage =
        pellwick::ReadSnapshotTree(std::move(lines), "/var/www/site/", tree, cancel, progress);
    // The check without a tree promises the same verdict as the read.
    if (checked.has_value() != damage.has_value()) {
        std::abort();
    }
    return 0;
}
