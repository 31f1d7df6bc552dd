// flock-based named locks. Lock files stay in place after release: removing them would race with a
// process that has just opened the same file.
#include "platform/named_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/fnv_hash.h"
#include "platform/program_folders.h"

namespace pellwick::platform {
namespace {

constexpr size_t kMaxEncodedLength = 200;  // well below the 255-byte file name limit

bool IsPlainByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Every byte outside [A-Za-z0-9_-] becomes %XX, so no separator and no "." survive: the name cannot
// leave the folder, and the encoding stays one-to-one.
std::string EncodeFileName(const std::string& name) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsPlainByte(c)) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 15];
        }
    }
    // The empty name gets a lone "%", which no other name encodes to.
    if (encoded.empty())
        encoded = "%";
    if (encoded.size() > kMaxEncodedLength) {
        // Long names keep a readable start and a hash of the whole name for uniqueness (FNV-1a).
        const uint64_t hash = Fnv1aHash(name);
        std::string tail = "~";
        for (int shift = 60; shift >= 0; shift -= 4)
            tail += kHex[(hash >> shift) & 15];
        encoded = encoded.substr(0, 150) + tail;
    }
    return encoded;
}

int FlockRetrying(int fd, int operation) {
    int result;
    do {
        result = flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result;
}

}  // namespace

std::string LockFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        std::string folder = std::string(runtime);
        if (folder.back() != '/')
            folder += '/';
        folder += "pellwick/";
        if (mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) {
            struct stat info {};
            if (stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
                access(folder.c_str(), W_OK) == 0) {
                return folder;
            }
        }
    }
    return ResolveTempFolder();
}

std::string LockFilePathFor(const std::string& lockName) {
    return LockFolder() + EncodeFileName(lockName) + ".lock";
}

NamedLock::~NamedLock() {
    Release();
}

NamedLock::NamedLock(NamedLock&& other) noexcept : fd_(other.fd_) {
    other.fd_ = -1;
}

NamedLock& NamedLock::operator=(NamedLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

void NamedLock::Release() {
    if (fd_ < 0)
        return;
    FlockRetrying(fd_, LOCK_UN);
    close(fd_);
    fd_ = -1;
}

LockAttempt TryAcquire(const std::string& lockName) {
    LockAttempt attempt;
    // O_CLOEXEC: a started tool must not inherit the lock and keep it after we release it.
    int fd = open(LockFilePathFor(lockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        attempt.error = std::strerror(errno);
        return attempt;
    }
    if (FlockRetrying(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        close(fd);
        if (error == EWOULDBLOCK) {
            attempt.heldElsewhere = true;
        } else {
            attempt.error = std::strerror(error);
        }
        return attempt;
    }
    attempt.lock = NamedLock(fd);
    return attempt;
}

bool LockExists(const std::string& lockName) {
    int fd = open(LockFilePathFor(lockName).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;  // never created, so never held
    bool held = FlockRetrying(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (!held)
        FlockRetrying(fd, LOCK_UN);
    close(fd);
    return held;
}

}  // namespace pellwick::platform
