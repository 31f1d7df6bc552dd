// The `queue` and `upload` subcommands: the open project's upload queue, and an upload batch from it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "common/context.h"

namespace pellwick::cli {

// args: the arguments after the command. Exit codes: 0 done, 1 failed, 2 wrong options.
int RunQueueCommand(const Context& context, const std::vector<std::string>& args, std::ostream& out,
                    std::ostream& err);
int RunUploadCommand(const Context& context, const std::vector<std::string>& args, std::ostream& out,
                     std::ostream& err);

void PrintQueueHelp(std::ostream& out);
void PrintUploadHelp(std::ostream& out);

}  // namespace pellwick::cli
