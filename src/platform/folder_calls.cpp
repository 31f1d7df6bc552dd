// The system's folder calls.
#include "platform/folder_calls.h"

#include <fcntl.h>

namespace pellwick::platform {
namespace {

// Forwards to the kernel through one stateless shared object, leaving errno as the failed call set
// it.
class SystemCalls final : public FolderCalls {
  public:
    int OpenFolder(const std::string& path) const override {
        // O_DIRECTORY makes a path to anything but a folder fail with ENOTDIR.
        return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    int StatAt(int folderFd, const char* name, struct stat* info, int flags) const override {
        return fstatat(folderFd, name, info, flags);
    }
};

}  // namespace

const FolderCalls& SystemFolderCalls() {
    static const SystemCalls calls;
    return calls;
}

}  // namespace pellwick::platform
