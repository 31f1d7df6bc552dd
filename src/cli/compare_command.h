// The `compare` subcommand: runs the comparison and prints its rows and totals, as text or JSON.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace pellwick::cli {

// args: the options after "compare". Returns the exit code: 0 when the comparison completed, 1 when it
// could not run or failed, 2 on wrong options.
int RunCompareCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

void PrintCompareHelp(std::ostream& out);

}  // namespace pellwick::cli
