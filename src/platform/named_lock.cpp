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
#include <ctime>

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

std::string OwnProgramName() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return {};
    }
    const std::string full(path, static_cast<std::size_t>(length));
    return full.substr(full.rfind('/') + 1);
}

// Three lines: process id, program, Unix time. Written over the old note of a holder that ended without
// letting go.
void WriteHolder(int fd) {
    const std::string note = std::to_string(getpid()) + "\n" + OwnProgramName() + "\n" +
                             std::to_string(static_cast<long long>(std::time(nullptr))) + "\n";
    if (ftruncate(fd, 0) == 0) {
        static_cast<void>(pwrite(fd, note.data(), note.size(), 0));
    }
}

std::optional<LockHolder> ParseHolder(const std::string& note) {
    const std::size_t first = note.find('\n');
    const std::size_t second = first == std::string::npos ? first : note.find('\n', first + 1);
    if (second == std::string::npos) {
        return std::nullopt;
    }
    LockHolder holder;
    holder.processId = std::strtol(note.c_str(), nullptr, 10);
    holder.program = note.substr(first + 1, second - first - 1);
    holder.sinceUnix = std::strtoll(note.c_str() + second + 1, nullptr, 10);
    if (holder.processId <= 0) {
        return std::nullopt;
    }
    return holder;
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
    // Emptied while still held, so nobody reads us as the holder of a free lock.
    static_cast<void>(ftruncate(fd_, 0));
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
    WriteHolder(fd);
    attempt.lock = NamedLock(fd);
    return attempt;
}

std::optional<LockHolder> ReadLockHolder(const std::string& lockName) {
    const int fd = open(LockFilePathFor(lockName).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return std::nullopt;
    }
    char buffer[4096];
    const ssize_t length = pread(fd, buffer, sizeof buffer, 0);
    close(fd);
    if (length <= 0 || !LockExists(lockName)) {
        return std::nullopt;
    }
    return ParseHolder(std::string(buffer, static_cast<std::size_t>(length)));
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
