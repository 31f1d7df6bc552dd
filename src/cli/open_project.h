// Opening a named project for one command: read-only commands leave the project mutex alone.
#pragma once

#include <memory>
#include <string>

#include "app/session.h"
#include "common/context.h"

namespace pellwick::cli {

// The open project of a command line run; the session needs hooks that outlive it.
struct OpenedProject {
    app::NullSessionHooks hooks;
    std::unique_ptr<app::Session> session;
};

enum class ProjectAccess {
    // Reads the project and its state files only: works while the window or another command has it open.
    ReadOnly,
    // Changes the project, its state files or the server: holds the project mutex, so it is refused while
    // another process has the project open.
    Writing,
};

// Null when the name is refused, the project is missing or cannot be opened; the reason is on the Ui.
// The recent-projects list is left to the window.
std::unique_ptr<OpenedProject> OpenNamedProject(const Context& context, const std::string& name,
                                                ProjectAccess access);

}  // namespace pellwick::cli
