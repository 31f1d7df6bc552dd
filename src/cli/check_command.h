// The `check` subcommand: the settings dialog's verify and auto-detect operations against the agent.
#pragma once

#include "cli/command.h"

namespace pellwick::cli {

void AddCheckCommand(CLI::App& app, ChosenCommand& chosen);

}  // namespace pellwick::cli
