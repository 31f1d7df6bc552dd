// The in-memory lister and the failing lister.
#include "support/fake_directory_lister.h"

#include <utility>

namespace pellwick::testing {
namespace {

// Serves folder listings from a map keyed by full folder path, so tests need no disk. The
// constructor turns a flat list of files into that map, and AddFolder fills in missing parents.
// FailingDirectoryLister wraps any lister and overlays chosen errors on its results. Both pass
// folder paths through this helper, so a lookup matches with or without the final slash.
std::string AsFolder(std::string path) {
    if (path.empty() || path.back() != '/')
        path.push_back('/');
    return path;
}

}  // namespace

FakeDirectoryLister::FakeDirectoryLister(std::string root, const std::vector<TreeFile>& tree) {
    root = AsFolder(std::move(root));
    folders_[root];
    for (const TreeFile& file : tree) {
        // Starting at size - 2 skips a folder's own final slash: "a/b/" gives slash 1 and parent
        // root + "a/".
        const std::size_t slash = file.path.rfind('/', file.path.size() - 2);
        const std::string parent = root + (slash == std::string::npos ? "" : file.path.substr(0, slash + 1));
        AddFolder(parent);
        if (file.path.ends_with('/')) {
            AddFolder(root + file.path);
            continue;
        }
        platform::DirectoryEntry entry;
        entry.name = file.path.substr(parent.size() - root.size());
        entry.size = static_cast<std::int64_t>(file.bytes.size());
        entry.modifiedLocalDays = file.modified;
        entry.device = 1;
        entry.inode = nextInode_++;
        folders_[parent].push_back(std::move(entry));
    }
}

void FakeDirectoryLister::AddFolder(const std::string& path) {
    if (folders_.contains(path))
        return;
    // The recursion climbs one level per call and stops at the root, which the constructor enters
    // before any file.
    const std::size_t slash = path.rfind('/', path.size() - 2);
    const std::string parent = path.substr(0, slash + 1);
    AddFolder(parent);
    folders_[path];
    platform::DirectoryEntry entry;
    // For "/r/a/" the parent is "/r/", so the name is 5 - 3 - 1 = 1 character, "a".
    entry.name = path.substr(parent.size(), path.size() - parent.size() - 1);
    entry.isDirectory = true;
    entry.device = 1;
    entry.inode = nextInode_++;
    folders_[parent].push_back(std::move(entry));
}

platform::FolderListing FakeDirectoryLister::List(const std::string& folder) const {
    auto found = folders_.find(AsFolder(folder));
    if (found == folders_.end())
        return {{}, {{"", "No such file or directory"}}};
    return {found->second, {}};
}

void FailingDirectoryLister::FailFolder(const std::string& folder, const std::string& reason) {
    failingFolders_[AsFolder(folder)] = reason;
}

void FailingDirectoryLister::FailEntry(const std::string& path, const std::string& reason) {
    failingEntries_[path] = reason;
}

platform::FolderListing FailingDirectoryLister::List(const std::string& folder) const {
    const std::string path = AsFolder(folder);
    auto failing = failingFolders_.find(path);
    if (failing != failingFolders_.end())
        return {{}, {{"", failing->second}}};
    platform::FolderListing listing = inner_.List(path);
    std::erase_if(listing.entries, [&](const platform::DirectoryEntry& entry) {
        // Keys are compared without a final slash, so a folder's entry must be registered as
        // "/r/a", not "/r/a/".
        auto entryFailing = failingEntries_.find(path + entry.name);
        if (entryFailing == failingEntries_.end())
            return false;
        listing.problems.push_back({entry.name, entryFailing->second});
        return true;
    });
    return listing;
}

}  // namespace pellwick::testing
