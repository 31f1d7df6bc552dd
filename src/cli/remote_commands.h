// The subcommands over the remote services: snapshot, download, download-all, delete-remote, rename-remote.
#pragma once

#include "cli/command.h"

namespace pellwick::cli {

// Each takes the project mutex, as each changes the snapshot, the local tree or the server. Exit codes:
// 0 done, 1 failed (the errors on standard error), 2 wrong options, 3 a question had no answer.
void AddSnapshotCommand(CLI::App& app, ChosenCommand& chosen);
void AddDownloadCommand(CLI::App& app, ChosenCommand& chosen);
void AddDownloadAllCommand(CLI::App& app, ChosenCommand& chosen);
void AddDeleteRemoteCommand(CLI::App& app, ChosenCommand& chosen);
void AddRenameRemoteCommand(CLI::App& app, ChosenCommand& chosen);

}  // namespace pellwick::cli
