// Named mutexes over the platform's file locks; the held locks live in a process-wide table.
#include "common/named_mutex.h"

#include <map>
#include <mutex>

#include "common/text.h"
#include "platform/local_time.h"
#include "platform/named_lock.h"

namespace pellwick {
namespace {

std::mutex tableMutex;

// Keyed by mutex name. Entries not released stay until exit; the system frees them with the process.
std::map<std::string, platform::NamedLock>& HeldLocks() {
    static auto* locks = new std::map<std::string, platform::NamedLock>();
    return *locks;
}

}  // namespace

std::string MutexNameFor(const std::string& name) {
    const std::string prefix = "Global\\";
    std::string result = name.find(prefix) == std::string::npos ? prefix + name : name;
    result = LowerCase(result);
    result[0] = 'G';
    return result;
}

bool MutexExists(const std::string& name) {
    return platform::LockExists(MutexNameFor(name));
}

Status CreateNamedMutex(const std::string& name) {
    const std::string mutexName = MutexNameFor(name);
    if (platform::LockExists(mutexName)) {
        return Error{"Mutex already created: " + mutexName, ErrorKind::Refusal};
    }
    platform::LockAttempt attempt = platform::TryAcquire(mutexName);
    if (attempt.heldElsewhere) {
        // Another process took it between the test and the attempt.
        return Error{"Mutex already created: " + mutexName, ErrorKind::Refusal};
    }
    if (!attempt.lock.IsHeld()) {
        return Error{attempt.error, ErrorKind::Refusal};
    }
    std::lock_guard lock(tableMutex);
    HeldLocks()[mutexName] = std::move(attempt.lock);
    return {};
}

std::optional<MutexHolder> MutexHolderOf(const std::string& name) {
    const std::optional<platform::LockHolder> holder = platform::ReadLockHolder(MutexNameFor(name));
    if (!holder) {
        return std::nullopt;
    }
    return MutexHolder{holder->processId, holder->program,
                       platform::UnixTimeToLocalDays(static_cast<double>(holder->sinceUnix))};
}

bool ReleaseNamedMutex(const std::string& name) {
    std::lock_guard lock(tableMutex);
    return HeldLocks().erase(MutexNameFor(name)) > 0;
}

}  // namespace pellwick
