// New files flushed to the disk with POSIX calls.
#include "platform/durable_file.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

namespace pellwick::platform {

// Creates a file that must be new, carries on after short or interrupted writes, then flushes and
// closes it, and unlinks the path if one of these steps fails. SyncFolder flushes the folder's own
// entries in a separate call and reports no result.
bool WriteNewFileSynced(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        // O_EXCL makes an existing file fail here, before the unlink below could remove it.
        return false;
    }
    bool ok = true;
    std::size_t written = 0;
    while (ok && written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        if (ok) {
            written += static_cast<std::size_t>(n);
        }
    }
    ok = ok && ::fsync(fd) == 0;
    // close stands first so that it also runs after a failed write or fsync.
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(path.c_str());
    }
    return ok;
}

void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace pellwick::platform
