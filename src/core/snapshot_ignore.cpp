// The ignore rules applied to the lines of a snapshot.
#include "core/snapshot_ignore.h"

#include <optional>

#include "common/compared_names.h"
#include "common/text.h"

namespace pellwick {

void LeaveOutIgnoredSnapshotLines(std::vector<std::string>& lines, std::string_view remoteRoot,
                                  const platform::IgnoreRules& rules) {
    std::string root(remoteRoot);
    if (root.empty() || root.back() != '/')
        root.push_back('/');
    std::optional<std::string> ignoredFolder;  // its path, ending in "/"
    std::optional<std::string> folder;         // the current folder relative to the root, when below it
    std::size_t kept = 0;
    for (std::string& line : lines) {
        const std::string text = Trim(line);
        bool keep = true;
        if (!text.empty() && text.front() == '|' && text != "|files.v2|") {
            std::string path = text.substr(1);
            if (path.empty() || path.back() != '/')
                path.push_back('/');
            if (ignoredFolder && path.starts_with(*ignoredFolder)) {
                keep = false;
            } else {
                ignoredFolder.reset();
                folder.reset();
                if (path.starts_with(root)) {
                    folder = path.substr(root.size());
                    if (!folder->empty() && IsIgnoredEntry(&rules, *folder, true)) {
                        ignoredFolder = path;
                        keep = false;
                    }
                }
            }
        } else if (!text.empty() && text != "|files.v2|") {
            if (ignoredFolder) {
                keep = false;
            } else if (folder) {
                const std::string name = Trim(text.substr(0, text.find('|')));
                keep = name.empty() || !IsIgnoredEntry(&rules, *folder + name, false);
            }
        }
        if (keep) {
            if (&lines[kept] != &line)
                lines[kept] = std::move(line);
            ++kept;
        }
    }
    lines.resize(kept);
}

}  // namespace pellwick
