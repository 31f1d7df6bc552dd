// Listing one folder's entries, fast enough for million-file trees.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/folder_calls.h"

namespace pellwick::platform {

struct DirectoryEntry {
    std::string name;
    bool isDirectory = false;  // for a symbolic link: whether its target is a folder
    bool isSymlink = false;
    int64_t size = 0;                // of the link's target for a symbolic link; 0 for a broken link
    double modifiedLocalDays = 0;    // local date-time value; 0 outside the years 1800 to 3000
    uint64_t device = 0, inode = 0;  // identity of the entry itself, to notice folder loops
};

enum class ListDetail {
    Full,          // every field
    NamesAndKinds  // name, isDirectory and isSymlink only; skips the per-file stat where the folder allows
};

// Which names a listing keeps, asked before an entry is looked at; an empty filter keeps every name.
using NameFilter = std::function<bool(const char* name)>;

// The entries of the folder whose names the filter keeps, in directory order, "." and ".." left out (other
// names beginning with "." are listed). When the folder cannot be opened the list is
// empty and *readable becomes false; an entry that vanishes while the folder is read is skipped.
[[nodiscard]] std::vector<DirectoryEntry> ListDirectory(const std::string& folder, const NameFilter& keep,
                                                        bool* readable = nullptr,
                                                        ListDetail detail = ListDetail::Full,
                                                        const FolderCalls& calls = SystemFolderCalls());

// Something in a folder that could not be read.
struct ListingProblem {
    std::string
        name;  // the entry's name; empty when the folder itself could not be read (or read to the end)
    std::string reason;  // the system's text, e.g. "Permission denied"
    bool operator==(const ListingProblem&) const = default;
};

struct FolderListing {
    std::vector<DirectoryEntry> entries;
    std::vector<ListingProblem> problems;
};

// Every entry of the folder with full details, as ListDirectory, and what could not be read: the folder
// (cannot be opened, its entries' details are denied, or reading stops with an error) or single entries.
// An entry that vanishes while the folder is read is skipped without a problem.
[[nodiscard]] FolderListing ListFolder(const std::string& folder,
                                       const FolderCalls& calls = SystemFolderCalls());

}  // namespace pellwick::platform
