// The project mutex over the program's named mutexes.
#include "app/project_mutex.h"

#include "common/named_mutex.h"
#include "common/ui.h"

namespace pellwick::app {

std::string ProjectMutexName(std::string_view projectName) {
    return MutexNameFor(std::string(projectName));
}

bool ProjectMutexExists(std::string_view projectName) {
    return MutexExists(std::string(projectName));
}

ProjectMutex::~ProjectMutex() {
    Release();
}

bool ProjectMutex::Acquire(std::string_view projectName) {
    if (projectName.empty()) {
        CurrentUi().Information("Mutex name cannot be empty.");
        return false;
    }
    const std::string name = ProjectMutexName(projectName);
    if (name == name_) {
        return true;
    }
    if (MutexExists(name)) {
        CurrentUi().Information("Could not create mutex: " + name);
        return false;
    }
    if (!CreateNamedMutex(name)) {
        return false;
    }
    Release();
    name_ = name;
    return true;
}

void ProjectMutex::Release() {
    if (!name_.empty()) {
        ReleaseNamedMutex(name_);
        name_.clear();
    }
}

}  // namespace pellwick::app
