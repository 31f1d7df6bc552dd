// The subcommands over the remote services: snapshot, download, download-all, delete-remote, rename-remote.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace pellwick::cli {

// args: what follows the command's name. Exit codes: 0 done, 1 failed, 2 wrong options.
int RunSnapshotCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunDownloadCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunDownloadAllCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunDeleteRemoteCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunRenameRemoteCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace pellwick::cli
