// The system-wide mutex that keeps one project open in one process at a time.
#pragma once

#include <string>
#include <string_view>

#include "common/result.h"

namespace pellwick::app {

// "Global\" + the lower-cased project name.
std::string ProjectMutexName(std::string_view projectName);
// True when some process (this one included) holds the project's mutex.
[[nodiscard]] bool ProjectMutexExists(std::string_view projectName);

class ProjectMutex {
  public:
    ProjectMutex() = default;
    ~ProjectMutex();
    ProjectMutex(const ProjectMutex&) = delete;
    ProjectMutex& operator=(const ProjectMutex&) = delete;

    // Takes the project's mutex; the refusal says why it cannot ("Could not create mutex: " + name,
    // "Mutex name cannot be empty."). A mutex held for another name is kept until the new one is taken,
    // so a refused switch leaves the previous project protected.
    [[nodiscard]] Status Acquire(std::string_view projectName);
    void Release();
    // The held mutex's name; empty when none is held.
    const std::string& Name() const { return name_; }

  private:
    std::string name_;
};

}  // namespace pellwick::app
