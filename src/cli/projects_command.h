// The `projects` subcommand: lists the known projects with their agent URLs.
#pragma once

#include "cli/command.h"

namespace pellwick::cli {

// Prints one project per line: name, a tab, the URL column's text; or a JSON array with --json.
void AddProjectsCommand(CLI::App& app, ChosenCommand& chosen);

}  // namespace pellwick::cli
