// Leaving ignored server entries out of snapshot lines: files, folders with all below them, the rest kept.
#include "core/snapshot_ignore.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace pellwick {
namespace {

// Ignores the listed paths ("name" for files, "name/" for folders), and what lies below an ignored folder.
class ListedRules final : public platform::IgnoreRules {
  public:
    explicit ListedRules(std::set<std::string> ignored) : ignored_(std::move(ignored)) {}
    // Folders get a closing slash before the comparison, so the entry "node_modules/" cannot match
    // a file named node_modules. Paths are relative to the remote root: "error.log" matches at the
    // top only, and the one in sub needs its own entry.
    bool IsIgnored(std::string_view relativePath, bool isDirectory) const override {
        const std::string path = std::string(relativePath) + (isDirectory ? "/" : "");
        for (const std::string& entry : ignored_) {
            // A folder entry also matches by prefix. "node_modules/pkg/" begins with
            // "node_modules/" and is ignored, while "node_modules.txt/" differs at the slash and
            // stays.
            if (path == entry || (entry.ends_with("/") && path.starts_with(entry)))
                return true;
        }
        return false;
    }

  private:
    std::set<std::string> ignored_;
};

// Six of the thirteen lines go: both error.log files, the two node_modules folders and the file in
// each. The folder node_modules.txt follows directly after them, which shows that leaving out ends
// with the next folder that is not ignored.
TEST(SnapshotIgnoreTest, IgnoredFilesAndFoldersWithAllBelowThemAreLeftOut) {
    std::vector<std::string> lines{"|files.v2|",
                                   "|/www/",
                                   "index.html|1|2024-01-01 10:00:00|2024-01-01 10:00:00|0",
                                   "error.log|1|2024-01-01 10:00:00|2024-01-01 10:00:00|0",
                                   "|/www/node_modules/",
                                   "a.js|1|2024-01-01 10:00:00|2024-01-01 10:00:00|0",
                                   "|/www/node_modules/pkg/",
                                   "b.js|1|2024-01-01 10:00:00|2024-01-01 10:00:00|0",
                                   "|/www/node_modules.txt/",
                                   "c.txt|1|2024-01-01 10:00:00|2024-01-01 10:00:00|0",
                                   "|/www/sub/",
                                   "  error.log |1|2024-01-01 10:00:00|2024-01-01 10:00:00|0",
                                   "page.html|1|2024-01-01 10:00:00|2024-01-01 10:00:00|0"};
    const ListedRules rules({"error.log", "node_modules/", "sub/error.log"});
    // The root is given without its closing slash here and with it in the tests below; both forms
    // must work. The padded "  error.log " is dropped although the rules compare exact text, so
    // the name has to be trimmed before they are asked.
    LeaveOutIgnoredSnapshotLines(lines, "/www", rules);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "|files.v2|", "|/www/", "index.html|1|2024-01-01 10:00:00|2024-01-01 10:00:00|0",
                         "|/www/node_modules.txt/", "c.txt|1|2024-01-01 10:00:00|2024-01-01 10:00:00|0",
                         "|/www/sub/", "page.html|1|2024-01-01 10:00:00|2024-01-01 10:00:00|0"}));
}

// The reader names such lines as damage; dropping them would hide it.
TEST(SnapshotIgnoreTest, LinesOutsideTheRootAreKeptForTheReaderToReport) {
    // The first file line has no folder yet and the second belongs to a folder outside /www/. Both
    // carry a name the rules ignore, so they stay only if the place is checked as well as the
    // name.
    const std::vector<std::string> damaged{"error.log|1|2024-01-01 10:00:00|2024-01-01 10:00:00|0",
                                           "|/elsewhere/",
                                           "error.log|1|2024-01-01 10:00:00|2024-01-01 10:00:00|0"};
    // The function edits the list in place, so it works on a copy and the original remains for the
    // comparison.
    std::vector<std::string> lines = damaged;
    LeaveOutIgnoredSnapshotLines(lines, "/www/", ListedRules({"error.log"}));
    EXPECT_EQ(lines, damaged);
}

// With an empty set the rules answer false for every path, so the list must come back with the
// same lines in the same order.
TEST(SnapshotIgnoreTest, WithoutAnyIgnoredNameEveryLineStays) {
    const std::vector<std::string> all{"|files.v2|", "|/www/",
                                       "a|1|2024-01-01 10:00:00|2024-01-01 10:00:00|0", "|/www/b/",
                                       "c|1|2024-01-01 10:00:00|2024-01-01 10:00:00|0"};
    std::vector<std::string> lines = all;
    LeaveOutIgnoredSnapshotLines(lines, "/www/", ListedRules({}));
    EXPECT_EQ(lines, all);
}

}  // namespace
}  // namespace pellwick
