// The `project` subcommand: create, show, change and delete one project without the window.
#pragma once

#include "cli/command.h"

namespace pellwick::cli {

void AddProjectCommand(CLI::App& app, ChosenCommand& chosen);

}  // namespace pellwick::cli
