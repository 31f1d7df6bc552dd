// The `verify` subcommand: compares the same-size pairs of the comparison by content and lists those that
// differ.
#pragma once

#include "cli/command.h"

namespace pellwick::cli {

// Reads the project only (no project mutex). Exit codes: 0 when every pair was compared (with --exit-code:
// and none differs), 1 when the run failed, a pair could not be compared (the reasons on standard error)
// or, with --exit-code, a pair differs; 2 wrong options.
void AddVerifyCommand(CLI::App& app, ChosenCommand& chosen);

}  // namespace pellwick::cli
