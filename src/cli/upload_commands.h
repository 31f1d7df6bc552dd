// The `queue` and `upload` subcommands: the open project's upload queue, and an upload batch from it.
#pragma once

#include "cli/command.h"

namespace pellwick::cli {

// `queue PROJECT [--json]`: exit code 0 when the queue was listed, 1 when the project could not be read.
void AddQueueCommand(CLI::App& app, ChosenCommand& chosen);
// `upload PROJECT [FILES...]`: exit code 0 when every file was uploaded, 1 when the batch could not run or a
// file failed, 3 when a question (a conflict without --on-conflict) had no answer.
void AddUploadCommand(CLI::App& app, ChosenCommand& chosen);

}  // namespace pellwick::cli
