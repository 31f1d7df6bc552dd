// The `queue` and `upload` subcommands: the open project's upload queue, and an upload batch from it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "common/context.h"
#include "platform/directory_lister.h"

namespace pellwick::cli {

// `queue PROJECT [--json]`: exit code 0 when the queue was listed, 1 when the project or its local root could
// not be read, or a local folder could not be read (the rows are printed all the same, the problems on
// standard error). The lister reads the local tree and must outlive the parser's run.
void AddQueueCommand(CLI::App& app, ChosenCommand& chosen,
                     const platform::DirectoryLister& lister = platform::SystemDirectoryLister());
// `upload PROJECT [FILES...]`: exit code 0 when every file was uploaded, its records saved and the snapshot
// after it taken; 1 when the batch could not run, a file failed, the records could not be saved, the snapshot
// failed or a local folder could not be read; 3 when a question (a conflict without --on-conflict) had no
// answer.
void AddUploadCommand(CLI::App& app, ChosenCommand& chosen,
                      const platform::DirectoryLister& lister = platform::SystemDirectoryLister());
// args: "queue" or "upload" and what follows, run with this lister for the local tree.
int RunQueueOrUploadCommand(const Context& context, const std::vector<std::string>& args, std::ostream& out,
                            std::ostream& err,
                            const platform::DirectoryLister& lister = platform::SystemDirectoryLister());

}  // namespace pellwick::cli
