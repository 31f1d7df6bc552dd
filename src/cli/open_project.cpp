// The session of one command line run over a named project.
#include "cli/open_project.h"

#include "app/project_files.h"
#include "cli/command.h"

namespace pellwick::cli {

std::unique_ptr<OpenedProject> OpenNamedProject(const Context& context, const std::string& name,
                                                ProjectAccess access) {
    if (const Status valid = app::CheckProjectName(name); !valid) {
        Fail(context, valid.error());
        return nullptr;
    }
    if (!app::ProjectFileExists(context, name)) {
        Fail(context, Error{"Project not found: " + name, ErrorKind::Refusal});
        return nullptr;
    }
    app::SessionOptions options;
    options.isCommandLineTask = true;
    options.forceNomutex = access == ProjectAccess::ReadOnly;
    options.keepsRecentProjects = false;
    auto opened = std::make_unique<OpenedProject>();
    opened->session = std::make_unique<app::Session>(context, opened->hooks, options);
    // For the program-wide settings its requests follow, such as their time-outs.
    opened->session->LoadApplicationSettings();
    if (!opened->session->LoadProject(app::ProjectFilePath(context, name)) ||
        !opened->session->HasProject()) {
        return nullptr;
    }
    return opened;
}

}  // namespace pellwick::cli
