// The system calls a folder listing makes, behind a seam so a test can make one fail as the system would.
#pragma once

#include <sys/stat.h>

#include <string>

namespace pellwick::platform {

class FolderCalls {
  public:
    virtual ~FolderCalls() = default;
    // As open(2) of a folder for reading (close-on-exec): its descriptor, or -1 with errno set.
    virtual int OpenFolder(const std::string& path) const = 0;
    // As fstatat(2) of an entry of an open folder: 0, or -1 with errno set.
    virtual int StatAt(int folderFd, const char* name, struct stat* info, int flags) const = 0;
};

// The system's calls.
const FolderCalls& SystemFolderCalls();

}  // namespace pellwick::platform
