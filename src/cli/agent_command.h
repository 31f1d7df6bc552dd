// The `agent` subcommand: the server agent script with the project's login filled in.
#pragma once

#include "cli/command.h"

namespace pellwick::cli {

void AddAgentCommand(CLI::App& app, ChosenCommand& chosen);

}  // namespace pellwick::cli
