// The subcommands over the remote services: snapshot, download, download-all, delete-remote, rename-remote.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "common/context.h"

namespace pellwick::cli {

// args: what follows the command's name. Exit codes: 0 done, 1 failed (the errors on the context's Ui, which
// writes them to standard error), 2 wrong options.
int RunSnapshotCommand(const Context& context, const std::vector<std::string>& args, std::ostream& out,
                       std::ostream& err);
int RunDownloadCommand(const Context& context, const std::vector<std::string>& args, std::ostream& out,
                       std::ostream& err);
int RunDownloadAllCommand(const Context& context, const std::vector<std::string>& args, std::ostream& out,
                          std::ostream& err);
int RunDeleteRemoteCommand(const Context& context, const std::vector<std::string>& args, std::ostream& out,
                           std::ostream& err);
int RunRenameRemoteCommand(const Context& context, const std::vector<std::string>& args, std::ostream& out,
                           std::ostream& err);

}  // namespace pellwick::cli
