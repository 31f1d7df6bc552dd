// Directory listing on opendir/readdir with fstatat relative to the open folder, avoiding path rebuilding.
#include "platform/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/local_time.h"
#include "platform/wildcard.h"

namespace pellwick::platform {
namespace {

double ToLocalDays(const struct stat& info) {
    return UnixTimeToLocalDays(static_cast<double>(info.st_mtim.tv_sec) +
                               static_cast<double>(info.st_mtim.tv_nsec) / 1e9);
}

// Fills the entry from a stat of the entry itself and, for a symbolic link, of its target.
bool FillFull(int dirFd, DirectoryEntry& entry) {
    struct stat own {};
    if (fstatat(dirFd, entry.name.c_str(), &own, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    entry.device = static_cast<uint64_t>(own.st_dev);
    entry.inode = static_cast<uint64_t>(own.st_ino);
    entry.isSymlink = S_ISLNK(own.st_mode);
    const struct stat* facts = &own;
    struct stat target {};
    if (entry.isSymlink) {
        if (fstatat(dirFd, entry.name.c_str(), &target, 0) == 0) {
            facts = &target;
        } else {
            entry.isDirectory = false;
            entry.size = 0;
            entry.modifiedLocalDays = ToLocalDays(own);
            return true;
        }
    }
    entry.isDirectory = S_ISDIR(facts->st_mode);
    entry.size = entry.isDirectory ? 0 : static_cast<int64_t>(facts->st_size);
    entry.modifiedLocalDays = ToLocalDays(*facts);
    return true;
}

// d_type answers without a stat on most file systems; DT_UNKNOWN and links still need one.
bool FillKinds(int dirFd, unsigned char type, DirectoryEntry& entry) {
    if (type == DT_DIR || type == DT_REG || type == DT_FIFO || type == DT_SOCK || type == DT_CHR ||
        type == DT_BLK) {
        entry.isDirectory = type == DT_DIR;
        return true;
    }
    struct stat own {};
    if (fstatat(dirFd, entry.name.c_str(), &own, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    entry.isSymlink = S_ISLNK(own.st_mode);
    if (!entry.isSymlink) {
        entry.isDirectory = S_ISDIR(own.st_mode);
        return true;
    }
    struct stat target {};
    entry.isDirectory = fstatat(dirFd, entry.name.c_str(), &target, 0) == 0 && S_ISDIR(target.st_mode);
    return true;
}

}  // namespace

std::vector<DirectoryEntry> ListDirectory(const std::string& folder, const std::string& pattern,
                                          bool* readable, ListDetail detail) {
    std::vector<DirectoryEntry> entries;
    int dirFd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = dirFd >= 0 ? fdopendir(dirFd) : nullptr;
    if (!dir) {
        if (dirFd >= 0)
            close(dirFd);
        if (readable)
            *readable = false;
        return entries;
    }
    if (readable)
        *readable = true;
    const bool matchAll = pattern.empty() || pattern == "*" || pattern == "*.*";
    while (struct dirent* raw = readdir(dir)) {
        const char* name = raw->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        if (!matchAll && !MatchesGlob(pattern, name, WildcardSets::Literal))
            continue;
        DirectoryEntry entry;
        entry.name = name;
        bool filled =
            detail == ListDetail::Full ? FillFull(dirFd, entry) : FillKinds(dirFd, raw->d_type, entry);
        if (filled)
            entries.push_back(std::move(entry));
    }
    closedir(dir);
    return entries;
}

}  // namespace pellwick::platform
