// Directory listing on opendir/readdir with fstatat relative to the open folder, avoiding path rebuilding.
#include "platform/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/local_time.h"

namespace pellwick::platform {
namespace {

double ToLocalDays(const struct stat& info, long utcOffset) {
    return UnixTimeToLocalDays(
        static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) / 1e9,
        utcOffset);
}

// Fills the entry from a stat of the entry itself and, for a symbolic link, of its target. Returns 0, or
// the error of the stat that failed. The UTC offset is taken once per folder.
int FillFull(const FolderCalls& calls, int dirFd, long utcOffset, DirectoryEntry& entry) {
    struct stat own {};
    if (calls.StatAt(dirFd, entry.name.c_str(), &own, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    entry.device = static_cast<uint64_t>(own.st_dev);
    entry.inode = static_cast<uint64_t>(own.st_ino);
    entry.isSymlink = S_ISLNK(own.st_mode);
    const struct stat* facts = &own;
    struct stat target {};
    if (entry.isSymlink) {
        if (calls.StatAt(dirFd, entry.name.c_str(), &target, 0) == 0) {
            facts = &target;
        } else {
            entry.isDirectory = false;
            entry.size = 0;
            entry.modifiedLocalDays = ToLocalDays(own, utcOffset);
            return 0;
        }
    }
    entry.isDirectory = S_ISDIR(facts->st_mode);
    entry.size = entry.isDirectory ? 0 : static_cast<int64_t>(facts->st_size);
    entry.modifiedLocalDays = ToLocalDays(*facts, utcOffset);
    return 0;
}

// d_type answers without a stat on most file systems; DT_UNKNOWN and links still need one. Returns as
// FillFull.
int FillKinds(const FolderCalls& calls, int dirFd, unsigned char type, DirectoryEntry& entry) {
    if (type == DT_DIR || type == DT_REG || type == DT_FIFO || type == DT_SOCK || type == DT_CHR ||
        type == DT_BLK) {
        entry.isDirectory = type == DT_DIR;
        return 0;
    }
    struct stat own {};
    if (calls.StatAt(dirFd, entry.name.c_str(), &own, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    entry.isSymlink = S_ISLNK(own.st_mode);
    if (!entry.isSymlink) {
        entry.isDirectory = S_ISDIR(own.st_mode);
        return 0;
    }
    struct stat target {};
    entry.isDirectory = calls.StatAt(dirFd, entry.name.c_str(), &target, 0) == 0 && S_ISDIR(target.st_mode);
    return 0;
}

std::string ErrorText(int error) {
    return std::generic_category().message(error);
}

// Adds the entry, or what kept it from being read; false when that makes the whole folder unreadable.
bool AddEntry(DirectoryEntry&& entry, int error, FolderListing& listing) {
    if (error == 0) {
        listing.entries.push_back(std::move(entry));
        return true;
    }
    if (error == EACCES) {
        // Without search permission on the folder no entry can be looked at: the folder is unreadable.
        listing.entries.clear();
        listing.problems.push_back({"", ErrorText(error)});
        return false;
    }
    if (error != ENOENT) {
        listing.problems.push_back({std::move(entry.name), ErrorText(error)});
    }
    return true;
}

// Reads the folder's matching entries into the listing, with a problem for the folder (empty name) or an
// entry for what could not be read.
void ReadFolder(const FolderCalls& calls, const std::string& folder, const NameFilter& keep,
                ListDetail detail, FolderListing& listing) {
    int dirFd = calls.OpenFolder(folder.empty() ? "." : folder);
    DIR* dir = dirFd >= 0 ? fdopendir(dirFd) : nullptr;
    if (!dir) {
        const int error = errno;
        if (dirFd >= 0)
            close(dirFd);
        listing.problems.push_back({"", ErrorText(error)});
        return;
    }
    const long utcOffset = detail == ListDetail::Full ? CurrentUtcOffsetSeconds() : 0;
    while (true) {
        errno = 0;
        const struct dirent* raw = readdir(dir);
        if (!raw) {
            if (errno != 0)
                listing.problems.push_back({"", ErrorText(errno)});
            break;
        }
        const char* name = raw->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        if (keep && !keep(name))
            continue;
        DirectoryEntry entry;
        entry.name = name;
        const int error = detail == ListDetail::Full ? FillFull(calls, dirFd, utcOffset, entry)
                                                     : FillKinds(calls, dirFd, raw->d_type, entry);
        if (!AddEntry(std::move(entry), error, listing))
            break;
    }
    closedir(dir);
}

bool FolderProblem(const ListingProblem& problem) {
    return problem.name.empty();
}

}  // namespace

std::vector<DirectoryEntry> ListDirectory(const std::string& folder, const NameFilter& keep, bool* readable,
                                          ListDetail detail, const FolderCalls& calls) {
    FolderListing listing;
    ReadFolder(calls, folder, keep, detail, listing);
    if (readable)
        *readable = std::none_of(listing.problems.begin(), listing.problems.end(), FolderProblem);
    return std::move(listing.entries);
}

FolderListing ListFolder(const std::string& folder, const FolderCalls& calls) {
    FolderListing listing;
    ReadFolder(calls, folder, {}, ListDetail::Full, listing);
    return listing;
}

}  // namespace pellwick::platform
