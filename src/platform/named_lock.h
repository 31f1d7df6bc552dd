// Named locks between processes on flock: held until released or until the holding process ends.
#pragma once

#include <optional>
#include <string>

namespace pellwick::platform {

// $XDG_RUNTIME_DIR/pellwick/ (created 0700), else the temporary folder; ends in the separator.
std::string LockFolder();

// The lock file of a lock name: inside LockFolder() whatever the name holds ("..", "/", NUL-free bytes
// of any kind); distinct names give distinct files.
std::string LockFilePathFor(const std::string& lockName);

struct LockAttempt;

// A held lock; the lock is released when the object is destroyed or Release is called.
class NamedLock {
  public:
    NamedLock() = default;
    ~NamedLock();
    NamedLock(NamedLock&& other) noexcept;
    NamedLock& operator=(NamedLock&& other) noexcept;
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    bool IsHeld() const { return fd_ >= 0; }
    void Release();

  private:
    friend LockAttempt TryAcquire(const std::string& lockName);
    explicit NamedLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

struct LockAttempt {
    NamedLock lock;              // held when the attempt succeeded
    bool heldElsewhere = false;  // another holder has it (another process or another handle here)
    std::string error;           // the system's text when the lock file could not be opened
};

// Takes the lock without waiting. The holder is written into the lock file, for those who wait.
[[nodiscard]] LockAttempt TryAcquire(const std::string& lockName);

// Who holds a lock: written by the holder when it took it, removed when it lets go.
struct LockHolder {
    long processId = 0;
    std::string program;      // the file name of its executable
    long long sinceUnix = 0;  // when it took the lock, seconds since 1970 (UTC)
};
// Nothing when the lock is free, or its holder wrote nothing (yet).
[[nodiscard]] std::optional<LockHolder> ReadLockHolder(const std::string& lockName);

// True when someone holds the lock, this process included: a non-blocking attempt fails. The attempt,
// when it succeeds, is released at once.
[[nodiscard]] bool LockExists(const std::string& lockName);

}  // namespace pellwick::platform
