// Mounting, filling and unmounting the test's tmpfs.
#include "support/small_tmpfs.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace pellwick::testing {

SmallTmpfs::SmallTmpfs(std::int64_t bytes) {
    const std::string options = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", folder_.Path().c_str(), "tmpfs", 0, options.c_str()) == 0) {
        mounted_ = true;
    } else {
        refusal_ = std::string("mount -t tmpfs: ") + std::strerror(errno);
    }
}

SmallTmpfs::~SmallTmpfs() {
    if (mounted_) {
        // Lazily, so a file a test left open cannot keep the mount (and the folder's removal) in place.
        ::umount2(folder_.Path().c_str(), MNT_DETACH);
    }
}

void SmallTmpfs::Fill() const {
    const int fd = ::open((Path() + "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        return;
    }
    // Block by block, then byte by byte: tmpfs counts whole pages, the last page may take a few bytes more.
    const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, "f", 1) > 0) {
    }
    ::close(fd);
}

}  // namespace pellwick::testing
