// The project mutex over the program's named mutexes.
#include "app/project_mutex.h"

#include "common/named_mutex.h"

namespace pellwick::app {

// Keeps the named mutex in step with the project being opened: Acquire turns the project name into
// a mutex name, and name_ records what Release has to free.
std::string ProjectMutexName(std::string_view projectName) {
    return MutexNameFor(std::string(projectName));
}

bool ProjectMutexExists(std::string_view projectName) {
    return MutexExists(std::string(projectName));
}

ProjectMutex::~ProjectMutex() {
    Release();
}

Status ProjectMutex::Acquire(std::string_view projectName) {
    if (projectName.empty()) {
        return Error{"Mutex name cannot be empty.", ErrorKind::Refusal};
    }
    const std::string name = ProjectMutexName(projectName);
    // Taking the project already held succeeds here; the existence test below would find this
    // object's own mutex and refuse.
    if (name == name_) {
        return {};
    }
    if (MutexExists(name)) {
        return Error{"Could not create mutex: " + name, ErrorKind::Refusal};
    }
    if (Status created = CreateNamedMutex(name); !created) {
        return created;
    }
    Release();
    name_ = name;
    return {};
}

void ProjectMutex::Release() {
    // Clearing name_ makes a second Release, such as the destructor's, do nothing.
    if (!name_.empty()) {
        ReleaseNamedMutex(name_);
        name_.clear();
    }
}

}  // namespace pellwick::app
