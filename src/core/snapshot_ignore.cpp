// The ignore rules applied to the lines of a snapshot.
#include "core/snapshot_ignore.h"

#include <optional>

#include "common/compared_names.h"
#include "common/folders.h"
#include "common/text.h"

namespace pellwick {

// Walks the snapshot's lines in order, knowing the folder each file line belongs to.
class IgnoredLines {
  public:
    IgnoredLines(std::string_view remoteRoot, const platform::IgnoreRules& rules)
        : root_(WithTrailingBackslash(remoteRoot, EmptyFolder::IsTheRoot)), rules_(rules) {}

    // Takes a trimmed line. The answer depends on the directory lines before it, so every line
    // must pass through here once and in file order.
    bool Keep(const std::string& text) {
        if (text.empty() || text == "|files.v2|") {
            return true;
        }
        return text.front() == '|' ? KeepFolder(WithTrailingBackslash(std::string_view(text).substr(1),
                                                                      EmptyFolder::IsTheRoot))
                                   : KeepFile(text);
    }

  private:
    // path ends in "/"; an ignored folder takes every folder below it along.
    bool KeepFolder(const std::string& path) {
        // Because the stored path ends in "/", an ignored "/www/tmp/" takes "/www/tmp/a/" along
        // but not "/www/tmp2/". The rules are not asked again for folders below it.
        if (ignoredFolder_ && path.starts_with(*ignoredFolder_)) {
            return false;
        }
        ignoredFolder_.reset();
        folder_.reset();
        // Rules apply only to relative paths, so a folder outside the root is kept, and with
        // folder_ unset its files are kept too.
        if (!path.starts_with(root_)) {
            return true;
        }
        folder_ = path.substr(root_.size());
        // For the root itself the relative path is empty; it is never put to the rules, though its
        // files are.
        if (!folder_->empty() && IsIgnoredEntry(&rules_, *folder_, true)) {
            ignoredFolder_ = path;
            return false;
        }
        return true;
    }

    bool KeepFile(const std::string& text) const {
        if (ignoredFolder_) {
            return false;
        }
        if (!folder_) {
            return true;
        }
        // Without a "|" find gives npos, and the whole line counts as the name.
        const std::string name = Trim(text.substr(0, text.find('|')));
        return name.empty() || !IsIgnoredEntry(&rules_, *folder_ + name, false);
    }

    const std::string root_;
    const platform::IgnoreRules& rules_;
    std::optional<std::string> ignoredFolder_;  // its path, ending in "/"
    std::optional<std::string> folder_;         // the current folder relative to the root, when below it
};

void LeaveOutIgnoredSnapshotLines(std::vector<std::string>& lines, std::string_view remoteRoot,
                                  const platform::IgnoreRules& rules) {
    IgnoredLines walk(remoteRoot, rules);
    std::size_t kept = 0;
    for (std::string& line : lines) {
        if (!walk.Keep(Trim(line))) {
            continue;
        }
        // Kept lines close up towards the front in place. Until the first line is dropped, source
        // and target are the same string, which must not be moved onto itself.
        if (&lines[kept] != &line) {
            lines[kept] = std::move(line);
        }
        ++kept;
    }
    lines.resize(kept);
}

IgnoringSnapshotLines::IgnoringSnapshotLines(SnapshotLineSource& lines, std::string_view remoteRoot,
                                             const platform::IgnoreRules& rules)
    : lines_(lines), walk_(std::make_unique<IgnoredLines>(remoteRoot, rules)) {}

// Defined here because unique_ptr needs the complete IgnoredLines to delete it, and the header
// only declares that class.
IgnoringSnapshotLines::~IgnoringSnapshotLines() = default;

bool IgnoringSnapshotLines::Next(std::string_view& line) {
    while (lines_.Next(line)) {
        // Only the test sees the trimmed text; the caller gets the line as the source gave it.
        if (walk_->Keep(Trim(line)))
            return true;
    }
    return false;
}

}  // namespace pellwick
