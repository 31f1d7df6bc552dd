// Entry of the headless front end: parses the subcommand and runs it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace pellwick::cli {

// Runs pellwick-cli with its arguments (without the program name); returns the process exit code.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace pellwick::cli
